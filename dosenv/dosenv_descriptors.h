// SPDX-License-Identifier: ISC
// Standard input, output and error as a program may rely on them. Started
// with one of them closed, a program would hand that number to the next file
// it opens: a configuration file would become its standard input, a
// catalogue its output. Each one closed at start is opened on /dev/null
// first, so no file of the program's can take its number.
#pragma once

// Opens /dev/null in place of each of descriptors 0, 1 and 2 that is closed.
// Returns the closed ones as a bit mask (bit 0: standard input, ...).
unsigned dosenv_open_standard_descriptors();

// The mask that the last dosenv_open_standard_descriptors returned (0 before
// the first): a standard output closed at start means that nothing the
// program wrote reached anyone (dosenv_output.h).
unsigned dosenv_closed_at_start();

constexpr unsigned DOSENV_STDIN_WAS_CLOSED = 1;
constexpr unsigned DOSENV_STDOUT_WAS_CLOSED = 2;
constexpr unsigned DOSENV_STDERR_WAS_CLOSED = 4;

// Writes all of text to fd, again after a signal interrupts, and stops at
// the first failure, which is not an error here (a terminal that has gone
// away). Async-signal-safe: only write(2).
void dosenv_write_all(int fd, const char *text);
