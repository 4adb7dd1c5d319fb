// SPDX-License-Identifier: ISC
// Text that a program writes to standard output or standard error through
// the C library's streams, shown where a person reads it as the text it is.
//
// Into a file, a pipe or the null device the bytes go as they are, on every
// platform, so that a report saved anywhere is the same file. At a terminal
// on POSIX they go as they are too: the terminal reads UTF-8. At a Windows
// console the UTF-8 text is given to the console as UTF-16, through the
// console's own calls, after whatever the stream holds buffered, so that
// every character shows as itself whatever the console's code page, and
// lines end and wrap as at a terminal (dosenv_console_output.h).
//
// Each routine answers as its C library namesake does. A write that a
// console refuses (it has gone away) is made through the stream after all,
// so that the stream's error indicator tells of it (dosenv_output.h).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// The printf format checks of the C library in use (on Windows, the one
// that mingw-w64 builds in: C99's conversions).
#if defined(__MINGW_PRINTF_FORMAT)
#define DOSENV_PRINTF_FORMAT(format_index, first_index)                                            \
    __attribute__((format(__MINGW_PRINTF_FORMAT, format_index, first_index)))
#else
#define DOSENV_PRINTF_FORMAT(format_index, first_index)                                            \
    __attribute__((format(printf, format_index, first_index)))
#endif

// fputs: the text, without its terminator.
int dosenv_print(std::FILE *stream, const char *text);

// fwrite of count bytes: the count written.
std::size_t dosenv_print_bytes(std::FILE *stream, const char *bytes, std::size_t count);

// fprintf and vfprintf.
int dosenv_printf(std::FILE *stream, const char *format, ...) DOSENV_PRINTF_FORMAT(2, 3);
int dosenv_vprintf(std::FILE *stream, const char *format, std::va_list values)
    DOSENV_PRINTF_FORMAT(2, 0);
