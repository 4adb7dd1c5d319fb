// SPDX-License-Identifier: ISC
#include "paged_printf.h"

#include "keystroke.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

std::int16_t MessageCount = 0;
int PrintFailure = 0;

namespace {

// Notes why standard output failed, the first time it does, while errno
// still holds the cause.
void NotePrintFailure() {
    if (PrintFailure == 0 && std::ferror(stdout))
        PrintFailure = errno;
}

} // namespace

int PagedPrintf(const char *format, ...) {
    ++MessageCount;
    if (MessageCount == 24) {
        // The page so far must be on the screen while the program waits.
        std::fflush(stdout);
        NotePrintFailure();
        if (isatty(STDOUT_FILENO))
            WaitForKeystroke();
        MessageCount = 0;
    }
    va_list values;
    va_start(values, format);
    int written = std::vprintf(format, values);
    va_end(values);
    NotePrintFailure();
    return written;
}
