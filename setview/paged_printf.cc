// SPDX-License-Identifier: ISC
#include "paged_printf.h"

#include "dosenv_output.h"
#include "keystroke.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

std::int16_t MessageCount = 0;

int PagedPrintf(const char *format, ...) {
    ++MessageCount;
    if (MessageCount == 24) {
        // The page so far must be on the screen while the program waits.
        std::fflush(stdout);
        dosenv_output_note();
        if (isatty(STDOUT_FILENO))
            WaitForKeystroke();
        MessageCount = 0;
    }
    va_list values;
    va_start(values, format);
    int written = std::vprintf(format, values);
    va_end(values);
    dosenv_output_note();
    return written;
}
