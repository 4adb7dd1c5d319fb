// SPDX-License-Identifier: ISC
// Text written to a console, as the console shows it: what the programs
// write in UTF-8 goes to the console as UTF-16 (WriteConsoleW), so that
// every character shows as itself whatever the console's code page, and
// the console shows it as a terminal shows the same text on Linux:
//
// - a line feed starts the next row at its first column (a CR is put before
//   a LF that has none, as a terminal's output processing does);
// - a row filled to its last column wraps only when the next character
//   comes, so that a line of exactly the screen's width and its line end
//   take one row, and a tab stops at the last column: the rows that
//   dosenv_screen_rows.h counts are the rows the console shows. The
//   console's output mode is set for that (virtual terminal processing, no
//   automatic return) while the text is written, and put back after each
//   write, and by a cleanup step when a console event ends the program
//   during one;
// - text never controls the console: a control character other than tab,
//   CR and LF (an ESC, a C1 control), which the programs never write to a
//   console, shows as "?", and bytes that are no UTF-8 as U+FFFD.
//
// A character cut between two writes to the same console is kept for the
// next one. Nothing here allocates; the buffers are on the caller's stack.
#pragma once

#include <cstddef>
#include <windows.h>

// Writes count bytes of UTF-8 to the console's screen buffer; false when
// the console took not all of them (it has gone away).
bool dosenv_console_output_write(HANDLE console, const char *bytes, std::size_t count);

// The same for a terminated text.
bool dosenv_console_output_text(HANDLE console, const char *text);

// Forgets a character cut at the end of the last write, and whether that
// write ended in a CR: for a write that starts elsewhere on the screen (the
// cursor moved by the console's own calls).
void dosenv_console_output_forget();
