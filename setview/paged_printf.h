// SPDX-License-Identifier: ISC
// SETVIEW's one output path: every message of the run goes through
// PagedPrintf, which waits for a keystroke (no prompt) before every 24th
// message, so that a page of 23 lines stays readable on a 25-line screen.
// The wait is only for someone who sees the page: when standard output is
// not a terminal (a pipe, a file) the whole report runs straight through.
#pragma once

#include <cstdint>

extern std::int16_t MessageCount; // messages since the last wait

// Prints the message to standard output like printf, after the wait when
// this message is the 24th; the count of characters written.
int PagedPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
