// SPDX-License-Identifier: ISC
#include "dosenv_start.h"

#include "dosenv_win.h"

#include <cstdio>

namespace {

// A command line holds at most 32767 units, each at most three bytes of
// UTF-8, and an argument takes two units at least (itself and a blank).
constexpr std::size_t LINE_UNITS = 32768;
constexpr std::size_t ARGUMENTS_MAX = LINE_UNITS / 2 + 1;

char argument_bytes[3 * LINE_UNITS + ARGUMENTS_MAX]; // each argument in UTF-8, terminated
char *arguments[ARGUMENTS_MAX + 1];                  // argv, null at its end

} // namespace

// The C library's entry point of a program linked with -municode.
extern "C" int wmain(int argc, wchar_t **argv);

// The wide arguments, as the C library split the command line, each turned
// into UTF-8: a name that the code page of the system cannot spell is still
// the name typed (a lone surrogate in its three-byte form, dosenv_win.h).
extern "C" int wmain(int argc, wchar_t **argv) {
    std::size_t used = 0;
    int count = 0;
    for (; count < argc && static_cast<std::size_t>(count) < ARGUMENTS_MAX; ++count) {
        std::size_t length = 0;
        while (argv[count][length] != L'\0')
            ++length;
        long written = dosenv_win_utf8(argv[count], length, argument_bytes + used,
                                       sizeof argument_bytes - used);
        if (written < 0) {
            std::fputs("the command line is too long\n", stderr);
            return 1;
        }
        arguments[count] = argument_bytes + used;
        used += static_cast<std::size_t>(written) + 1;
    }
    arguments[count] = nullptr;
    return dosenv_program_start(count, arguments);
}
