// SPDX-License-Identifier: ISC
// The routines that are the same everywhere; the platform writes (posix/,
// win/).
#include "dosenv_print.h"

int dosenv_printf(std::FILE *stream, const char *format, ...) {
    std::va_list values;
    va_start(values, format);
    int written = dosenv_vprintf(stream, format, values);
    va_end(values);
    return written;
}
