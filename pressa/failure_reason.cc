// SPDX-License-Identifier: ISC
#include "failure_reason.h"

#include "file_pair.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

void tell_reason(const char *program, const char *file_name, int error) {
    if (isatty(STDERR_FILENO) != 1)
        return;
    // The name as typed, but with control characters shown as '?': a name
    // must not drive the terminal.
    char shown[PATH_MAX];
    std::size_t n = 0;
    for (const char *c = file_name; *c != '\0' && n < sizeof shown - 1; ++c) {
        auto byte = static_cast<unsigned char>(*c);
        shown[n++] = byte < 0x20 || byte == 0x7f ? '?' : *c;
    }
    shown[n] = '\0';
    const char *reason =
        error == FILE_IS_THE_INPUT ? "the same file as the input" : std::strerror(error);
    std::fprintf(stderr, "%s: %s: %s\n", program, shown, reason);
}
