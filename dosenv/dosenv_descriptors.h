// SPDX-License-Identifier: ISC
// Standard input, output and error as a program may rely on them. Started
// with one of them closed, a program would hand that number to the next file
// it opens: a configuration file would become its standard input, a
// catalogue its output. Each one closed at start is opened on the null
// device first, so no file of the program's can take its number.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens the null device in place of each of descriptors 0, 1 and 2 that is
// closed. Returns the closed ones as a bit mask (bit 0: standard input, ...).
unsigned dosenv_open_standard_descriptors();

// The mask that the last dosenv_open_standard_descriptors returned (0 before
// the first): a standard output closed at start means that nothing the
// program wrote reached anyone (dosenv_output.h).
unsigned dosenv_closed_at_start();

constexpr unsigned DOSENV_STDIN_WAS_CLOSED = 1;
constexpr unsigned DOSENV_STDOUT_WAS_CLOSED = 2;
constexpr unsigned DOSENV_STDERR_WAS_CLOSED = 4;

// The three standard streams, by the numbers they have on POSIX.
enum DosenvStandardStream {
    DOSENV_STANDARD_INPUT = 0,
    DOSENV_STANDARD_OUTPUT = 1,
    DOSENV_STANDARD_ERROR = 2,
};

// Whether the stream is a terminal (on Windows, a console), where a person
// reads what is written and types what is read; a file, a pipe or the null
// device is none.
bool dosenv_is_terminal(DosenvStandardStream stream);
// The same for a stream of the C library, for one that may not be standard.
bool dosenv_stream_is_terminal(std::FILE *stream);

// Writes count bytes to the stream past the C library's buffer, again after
// a signal interrupts, and stops at the first failure, which is not an error
// here (a terminal that has gone away). Safe in a signal handler.
void dosenv_write_standard(DosenvStandardStream stream, const char *bytes, std::size_t count);
