// SPDX-License-Identifier: ISC
#include "dosenv_reason.h"

#include "dosenv_descriptors.h"
#include "dosenv_shown_name.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t LINE_SIZE = 16384; // several whole paths
const char CUT_MARK[] = "...";

char line[LINE_SIZE]; // the line being built, terminated
std::size_t used = 0; // its length
bool cut = false;     // a piece did not fit

// Appends one byte, keeping room for the cut mark and the terminator.
void append(char c) {
    if (used + sizeof CUT_MARK >= LINE_SIZE) {
        cut = true;
        return;
    }
    line[used++] = c;
    line[used] = '\0';
}

} // namespace

bool dosenv_reason_wanted() {
    return dosenv_is_terminal(DOSENV_STANDARD_ERROR);
}

void dosenv_reason_begin(const char *program) {
    used = 0;
    line[0] = '\0';
    cut = false;
    dosenv_reason_add(program);
    dosenv_reason_add(": ");
}

void dosenv_reason_begin_file(const char *program, const char *name) {
    dosenv_reason_begin(program);
    dosenv_reason_add_name(name);
    dosenv_reason_add(": ");
}

void dosenv_reason_add(const char *text) {
    for (const char *c = text; *c != '\0'; ++c)
        append(*c);
}

void dosenv_reason_add_name(const char *name) {
    // The line is told only at a terminal: the name as a terminal shows it.
    std::size_t room = used + sizeof CUT_MARK < LINE_SIZE ? LINE_SIZE - sizeof CUT_MARK - used : 0;
    bool name_cut = false;
    used += dosenv_name_shown(name, dosenv_terminal_text_mode(), line + used, room, &name_cut);
    cut = cut || name_cut;
}

void dosenv_reason_add_error(int error) {
    dosenv_reason_add(error == DOSENV_NOT_A_FILE ? "not a regular file" : std::strerror(error));
}

void dosenv_reason_add_number(long number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", number);
    dosenv_reason_add(digits);
}

void dosenv_reason_tell(bool output_line_open) {
    if (!dosenv_reason_wanted())
        return;
    bool output_is_terminal = dosenv_is_terminal(DOSENV_STANDARD_OUTPUT);
    // What went to the same screen before comes before the reason.
    if (output_is_terminal)
        std::fflush(stdout);
    std::fprintf(stderr, "%s%s%s\n", output_is_terminal && output_line_open ? "\n" : "", line,
                 cut ? CUT_MARK : "");
}
