// SPDX-License-Identifier: ISC
#include "dosenv_screen_rows.h"

#include "dosenv_locale.h"

#include <cstring>

namespace {

// Follows a terminal's cursor through text without writing anything, to tell whether the text fits
// on one screen. After the start call, each add moves the row and column by control bytes and
// character widths, and notes the row of the first visible character. The fit check counts rows
// from that one, so blank rows before it cost nothing.
constexpr int TAB_STOP = 8;

void next_row(DosenvScreenRows *rows) {
    ++rows->row;
    rows->column = 0;
}

// A character of this many columns at the cursor.
void put(DosenvScreenRows *rows, int width, bool text) {
    if (width <= 0)
        return;
    // The wrap waits for the next character: at 80 columns a full row leaves the column at 80, and
    // a newline then moves down one row, not two. A character two columns wide at column 79 goes
    // whole to the next row.
    if (rows->column + width > rows->size.columns && rows->column > 0)
        next_row(rows);
    if (text && rows->first_text_row < 0)
        rows->first_text_row = rows->row;
    rows->column += width;
    if (rows->column > rows->size.columns)
        rows->column = rows->size.columns; // wider than the whole screen
}

// A control byte: only these move the cursor.
void control(DosenvScreenRows *rows, unsigned char c) {
    switch (c) {
    case '\n':
        next_row(rows);
        break;
    case '\r':
        rows->column = 0;
        break;
    case '\t': {
        int stop = (rows->column / TAB_STOP + 1) * TAB_STOP;
        // A tab never wraps: from column 5 it goes to 8, from 78 of 80 to 79, and from a full row
        // it stays put.
        if (rows->column < rows->size.columns)
            rows->column = stop < rows->size.columns ? stop : rows->size.columns - 1;
        break;
    }
    case '\b':
        if (rows->column > 0)
            --rows->column;
        break;
    default:
        break;
    }
}

void add_in_locale(DosenvScreenRows *rows, const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            control(rows, c);
            ++i;
            continue;
        }
        char32_t character = 0;
        int width = 0;
        std::size_t taken = dosenv_locale_character(text + i, length - i, &character, &width);
        if (taken == 0) {
            // No character of the locale: the terminal shows a substitute.
            put(rows, 1, true);
            ++i;
            continue;
        }
        // An unshowable character counts as one column. A space moves the cursor and may wrap, but
        // does not count as first text.
        put(rows, width < 0 ? 1 : width, character != U' ');
        i += taken;
    }
}

} // namespace

void dosenv_screen_rows_start(DosenvScreenRows *rows, DosenvScreenSize size, int column) {
    rows->size = size;
    if (rows->size.columns < 1)
        rows->size.columns = 1;
    if (rows->size.rows < 1)
        rows->size.rows = 1;
    rows->row = 0;
    rows->column = column < 0 ? 0 : column > rows->size.columns ? rows->size.columns : column;
    rows->first_text_row = -1;
}

void dosenv_screen_rows_add(DosenvScreenRows *rows, const char *text, std::size_t length) {
    add_in_locale(rows, text, length);
}

void dosenv_screen_rows_add_text(DosenvScreenRows *rows, const char *text) {
    dosenv_screen_rows_add(rows, text, std::strlen(text));
}

void dosenv_screen_rows_add_screenful(DosenvScreenRows *rows) {
    if (rows->first_text_row < 0)
        rows->first_text_row = rows->row;
    // One row past the last that fits, so the fit check is false from here on.
    rows->row = rows->first_text_row + rows->size.rows;
    rows->column = rows->size.columns;
}

bool dosenv_screen_rows_have_text(const DosenvScreenRows *rows) {
    return rows->first_text_row >= 0;
}

bool dosenv_screen_rows_fit(const DosenvScreenRows *rows) {
    // With 25 rows and first text on row 3, the cursor may reach row 27; a newline from there to
    // row 28 no longer fits.
    return rows->first_text_row < 0 || rows->row - rows->first_text_row < rows->size.rows;
}

bool dosenv_screen_rows_fit_after(const DosenvScreenRows *rows, const char *text) {
    // Tried on a copy, so the caller's position is unchanged.
    DosenvScreenRows after = *rows;
    dosenv_screen_rows_add_text(&after, text);
    return dosenv_screen_rows_fit(&after);
}
