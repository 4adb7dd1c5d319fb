// SPDX-License-Identifier: ISC
#include "dosenv_prompt.h"

#include "dosenv_posix.h"
#include "dosenv_signals.h"
#include "dosenv_terminfo.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t SEQUENCE_SIZE = 64;

bool asked = false;              // dosenv_prompt_available has looked
bool available = false;          // and found that a prompt can be shown
char reverse_on[SEQUENCE_SIZE];  // rev, rendered ("" when the terminal has none)
char reverse_off[SEQUENCE_SIZE]; // sgr0
char erase_row[SEQUENCE_SIZE];   // cr and el: the cursor's row blank, the cursor at its start
char row_up[SEQUENCE_SIZE];      // cuu1

volatile sig_atomic_t prompt_shown = 0; // the prompt is on the screen

// A signal that ends the program during a wait takes the prompt away first,
// so that the shell's prompt follows on a row of its own.
void erase_on_signal() {
    if (prompt_shown)
        dosenv_write_all(STDOUT_FILENO, erase_row);
}

bool render(const char *name, char *out) {
    return dosenv_terminfo_render(name, out, SEQUENCE_SIZE) > 0;
}

bool look_at_the_terminal() {
    if (isatty(STDOUT_FILENO) != 1 || isatty(STDIN_FILENO) != 1)
        return false;
    if (!dosenv_terminfo_load(STDOUT_FILENO) || !dosenv_terminfo_controllable())
        return false;
    char carriage_return[SEQUENCE_SIZE] = "\r";
    render("cr", carriage_return);
    char clear_to_end[SEQUENCE_SIZE];
    if (!render("el", clear_to_end) || !render("cuu1", row_up))
        return false;
    // Back to a column: hpa, or cuf from the row's start.
    if (dosenv_terminfo_string("hpa") == nullptr && dosenv_terminfo_string("cuf") == nullptr)
        return false;
    std::snprintf(erase_row, sizeof erase_row, "%s%s", carriage_return, clear_to_end);
    if (!render("rev", reverse_on) || !render("sgr0", reverse_off))
        reverse_on[0] = reverse_off[0] = '\0';
    return true;
}

} // namespace

bool dosenv_prompt_available() {
    if (!asked) {
        asked = true;
        available = look_at_the_terminal();
    }
    return available;
}

void dosenv_prompt_show(const char *text, int columns) {
    int length = static_cast<int>(std::strlen(text));
    if (length > columns - 1)
        length = columns > 1 ? columns - 1 : 0;
    // Only a prompt that a signal could leave behind needs the handler.
    dosenv_signals_add_cleanup(erase_on_signal);
    std::fflush(stdout);
    std::printf("\n%s%.*s%s", reverse_on, length, text, reverse_off);
    std::fflush(stdout);
    prompt_shown = 1;
}

void dosenv_prompt_erase() {
    std::fflush(stdout);
    dosenv_write_all(STDOUT_FILENO, erase_row);
    prompt_shown = 0;
}

void dosenv_prompt_return_above(int column) {
    char along[SEQUENCE_SIZE] = "";
    if (column > 0 && dosenv_terminfo_render_with("hpa", column, along, sizeof along) == 0)
        dosenv_terminfo_render_with("cuf", column, along, sizeof along);
    std::fputs(row_up, stdout);
    std::fputs(along, stdout);
}
