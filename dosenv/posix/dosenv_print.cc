// SPDX-License-Identifier: ISC
// A terminal reads the same bytes as a file: the C library's streams alone.
#include "dosenv_print.h"

int dosenv_print(std::FILE *stream, const char *text) {
    return std::fputs(text, stream);
}

std::size_t dosenv_print_bytes(std::FILE *stream, const char *bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, stream);
}

int dosenv_vprintf(std::FILE *stream, const char *format, std::va_list values) {
    return std::vfprintf(stream, format, values);
}
