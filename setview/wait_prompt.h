// SPDX-License-Identifier: ISC
// The prompt that setview shows while it waits for a key at a terminal,
//     -- more: any key, q to stop --
// in reverse video where the terminal has it, on the row below the report,
// where the next message would start, and erased again before that message
// is written, so that the page reads as it always did once the key is
// pressed.
//
// Shown only where it can be taken back without a trace (dosenv_prompt.h:
// standard output and standard input are terminals, and the terminal's
// description can clear the screen, erase a row, move the cursor up a row
// and along it). Elsewhere (TERM=dumb or unknown, keys from a file) setview
// waits without a prompt, as it always did, and writes no sequence. A
// signal that ends setview while the prompt is shown erases it first.
#pragma once

// Whether the prompt is shown at a wait (asked once, then remembered).
bool WaitPromptAvailable();

// Writes the prompt on the row below the cursor, cut to fit in fewer than
// columns characters; at the bottom of the screen the screen scrolls up a
// row for it.
void ShowWaitPrompt(int columns);

// Erases the prompt's row and leaves the cursor at its start.
void EraseWaitPrompt();

// From the start of the erased row, puts the cursor back where the report
// left it: at this column of the row above.
void ReturnAboveWaitPrompt(int column);
