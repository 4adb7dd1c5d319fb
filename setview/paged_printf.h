// SPDX-License-Identifier: ISC
// SETVIEW's one output path: every message of the run goes through
// PagedPrintf, which waits for a keystroke before every 24th message, so
// that a page of 23 lines stays readable on a 25-line screen. The wait is
// only for someone who sees the page: when standard output is not a
// terminal (a pipe, a file) the whole report runs straight through, byte
// for byte as it always did.
//
// At a terminal, the page is also fitted to the screen as it is now: the
// rows that the page's messages take there are counted (the terminal's
// size taken at each page's start, lines that wrap counted as the rows
// they wrap to), and a page ends early, with the same wait, before a
// message that would push a row of the page off the top of the screen
// before it was seen; the next page's count of messages starts afresh from
// there. A page never ends before it shows anything. While it waits,
// setview shows a one-row prompt below the page where it can
// (wait_prompt.h), and q or Q typed then stops the report: nothing more of
// it is written, while the run goes on to its end (its files are read and
// closed, and its exit status is the one the whole report would have had).
#pragma once

#include <cstdint>

extern std::int16_t MessageCount; // messages since the last wait

// Prints the message to standard output like printf, after the wait when
// this message is the 24th (or, at a terminal, would not fit on the page);
// the count of characters written, 0 once the reader has stopped the
// report.
int PagedPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The end of the report: at a terminal, with the cursor inside a row, one
// line end, so that what follows (the shell's prompt) starts on a row of
// its own. Nothing into a file or a pipe.
void EndPagedReport();
