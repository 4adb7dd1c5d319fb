// SPDX-License-Identifier: ISC
#include "wait_prompt.h"

#include "dosenv_descriptors.h"
#include "dosenv_signals.h"
#include "dosenv_terminfo.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char PROMPT[] = "-- more: any key, q to stop --";
constexpr std::size_t SEQUENCE_SIZE = 64;

bool Asked = false;             // WaitPromptAvailable has looked
bool Available = false;         // and found that a prompt can be shown
char ReverseOn[SEQUENCE_SIZE];  // rev, rendered ("" when the terminal has none)
char ReverseOff[SEQUENCE_SIZE]; // sgr0
char EraseRow[SEQUENCE_SIZE];   // cr and el: the cursor's row blank, the cursor at its start
char RowUp[SEQUENCE_SIZE];      // cuu1

volatile sig_atomic_t PromptShown = 0; // the prompt is on the screen

// A signal that ends setview during a wait takes the prompt away first, so
// that the shell's prompt follows on a row of its own.
void EraseOnSignal() {
    if (PromptShown)
        dosenv_write_all(STDOUT_FILENO, EraseRow);
}

bool Render(const char *name, char *out) {
    return dosenv_terminfo_render(name, out, SEQUENCE_SIZE) > 0;
}

bool LookAtTheTerminal() {
    if (isatty(STDOUT_FILENO) != 1 || isatty(STDIN_FILENO) != 1)
        return false;
    if (!dosenv_terminfo_load(STDOUT_FILENO) || !dosenv_terminfo_controllable())
        return false;
    char carriageReturn[SEQUENCE_SIZE] = "\r";
    Render("cr", carriageReturn);
    char clearToEnd[SEQUENCE_SIZE];
    if (!Render("el", clearToEnd) || !Render("cuu1", RowUp))
        return false;
    // Back to a column: hpa, or cuf from the row's start.
    if (dosenv_terminfo_string("hpa") == nullptr && dosenv_terminfo_string("cuf") == nullptr)
        return false;
    std::snprintf(EraseRow, sizeof EraseRow, "%s%s", carriageReturn, clearToEnd);
    if (!Render("rev", ReverseOn) || !Render("sgr0", ReverseOff))
        ReverseOn[0] = ReverseOff[0] = '\0';
    return true;
}

} // namespace

bool WaitPromptAvailable() {
    if (!Asked) {
        Asked = true;
        Available = LookAtTheTerminal();
    }
    return Available;
}

void ShowWaitPrompt(int columns) {
    int length = static_cast<int>(sizeof PROMPT) - 1;
    if (length > columns - 1)
        length = columns > 1 ? columns - 1 : 0;
    // Only a prompt that a signal could leave behind needs the handler.
    dosenv_signals_add_cleanup(EraseOnSignal);
    std::fflush(stdout);
    std::printf("\n%s%.*s%s", ReverseOn, length, PROMPT, ReverseOff);
    std::fflush(stdout);
    PromptShown = 1;
}

void EraseWaitPrompt() {
    std::fflush(stdout);
    dosenv_write_all(STDOUT_FILENO, EraseRow);
    PromptShown = 0;
}

void ReturnAboveWaitPrompt(int column) {
    char along[SEQUENCE_SIZE] = "";
    if (column > 0 && dosenv_terminfo_render_with("hpa", column, along, sizeof along) == 0)
        dosenv_terminfo_render_with("cuf", column, along, sizeof along);
    std::fputs(RowUp, stdout);
    std::fputs(along, stdout);
}
