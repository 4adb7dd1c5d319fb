// SPDX-License-Identifier: ISC
// The terminal's screen as a pager needs it: its size, and the rows that
// text takes on it, counted as the terminal shows them, so that a page can
// end before a row of it would scroll away unseen.
//
// The count follows the bytes that reach the terminal: each character takes
// the columns that it has in the user's locale (dosenv_locale.h: a glyph or
// "?" one, a double-width character two, a combining mark none; a byte that
// is no character there one); a tab moves to the next multiple of 8 and never
// past the last column; a carriage return goes back to the first column, a
// line feed to the next row (output processing turns it into both). A
// character that no longer fits on the row goes to the next, as the
// terminal wraps it; a row filled exactly is one row, and only the next
// character starts another. Nothing here writes, reads keys or allocates
// beyond the one locale object that it keeps for the run.
#pragma once

#include "dosenv_descriptors.h"

#include <cstddef>

// The size a DOS screen had, when the terminal's own cannot be had.
constexpr int DOSENV_SCREEN_COLUMNS = 80;
constexpr int DOSENV_SCREEN_ROWS = 25;

struct DosenvScreenSize {
    int columns;
    int rows;
};

// The size of the terminal that the stream shows, asked now; 80x25 for
// what it does not tell (not a terminal, no size set).
DosenvScreenSize dosenv_screen_size(DosenvStandardStream stream);

// Where a page's text has got to on the screen. Rows are counted from the
// row the page starts on (0).
struct DosenvScreenRows {
    DosenvScreenSize size;
    long row;            // the cursor's row
    int column;          // its column; size.columns: the row is full, the next character wraps
    long first_text_row; // the page's first row that holds text; -1 while none does
};

// Starts counting a page on the screen of this size, with the cursor at
// this column of the page's first row (cut to the screen's width).
void dosenv_screen_rows_start(DosenvScreenRows *rows, DosenvScreenSize size, int column);

// Counts length bytes of text written from where the cursor is.
void dosenv_screen_rows_add(DosenvScreenRows *rows, const char *text, std::size_t length);
// The same for a terminated text.
void dosenv_screen_rows_add_text(DosenvScreenRows *rows, const char *text);

// Counts a text whose length is not known as filling the screen: nothing
// more fits on the page after it.
void dosenv_screen_rows_add_screenful(DosenvScreenRows *rows);

// Whether any row of the page holds text yet.
bool dosenv_screen_rows_have_text(const DosenvScreenRows *rows);

// Whether every row of the page that holds text is still on the screen.
bool dosenv_screen_rows_fit(const DosenvScreenRows *rows);

// Whether every row of the page that holds text would still be on the
// screen after the text was written too.
bool dosenv_screen_rows_fit_after(const DosenvScreenRows *rows, const char *text);
