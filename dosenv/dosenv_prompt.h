// SPDX-License-Identifier: ISC
// A prompt that a pager shows at a terminal while it waits for a key: on
// the row below the page, where the next text would start, in reverse video
// where the terminal has it, and erased again before that text is written,
// so that the page reads as it would have without it.
//
// Shown only where it can be taken back without a trace: standard output
// and standard input are terminals that can be controlled (on POSIX, the
// terminal's description in terminfo can clear the screen, erase a row,
// move the cursor up a row and along it). Elsewhere (TERM=dumb or unknown,
// keys from a file) a pager waits without a prompt and nothing is written.
// A signal that ends the program while the prompt is shown erases it
// first.
#pragma once

// Whether a prompt can be shown (asked once, then remembered).
bool dosenv_prompt_available();

// Writes text (the program's own words) on the row below the cursor, cut
// to fit in fewer than columns characters; at the bottom of the screen the
// screen scrolls up a row for it.
void dosenv_prompt_show(const char *text, int columns);

// Erases the prompt's row and leaves the cursor at its start.
void dosenv_prompt_erase();

// From the start of the erased row, puts the cursor back where the page
// left it: at this column of the row above.
void dosenv_prompt_return_above(int column);
