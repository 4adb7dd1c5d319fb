// SPDX-License-Identifier: ISC
#include "dosenv_screen_rows.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <sys/ioctl.h>

namespace {

constexpr int TAB_STOP = 8;

// The user's locale, for how wide its characters are; the program itself
// stays in the C locale.
locale_t shown_locale = static_cast<locale_t>(nullptr);
bool shown_locale_tried = false;

locale_t user_locale() {
    if (!shown_locale_tried) {
        shown_locale_tried = true;
        shown_locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    }
    return shown_locale;
}

void next_row(DosenvScreenRows *rows) {
    ++rows->row;
    rows->column = 0;
}

// A character of this many columns at the cursor.
void put(DosenvScreenRows *rows, int width, bool text) {
    if (width <= 0)
        return;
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
    std::mbstate_t state{};
    for (std::size_t i = 0; i < length;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            control(rows, c);
            ++i;
            continue;
        }
        wchar_t character = 0;
        std::size_t taken = std::mbrtowc(&character, text + i, length - i, &state);
        if (taken == static_cast<std::size_t>(-1) || taken == static_cast<std::size_t>(-2) ||
            taken == 0) {
            // No character of the locale: the terminal shows a substitute.
            state = std::mbstate_t{};
            put(rows, 1, true);
            ++i;
            continue;
        }
        int width = wcwidth(character);
        put(rows, width < 0 ? 1 : width, character != L' ');
        i += taken;
    }
}

} // namespace

DosenvScreenSize dosenv_screen_size(int fd) {
    DosenvScreenSize size = {DOSENV_SCREEN_COLUMNS, DOSENV_SCREEN_ROWS};
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0) {
        if (ws.ws_col > 0)
            size.columns = ws.ws_col;
        if (ws.ws_row > 0)
            size.rows = ws.ws_row;
    }
    return size;
}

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
    locale_t shown = user_locale();
    locale_t before = static_cast<locale_t>(nullptr);
    if (shown != static_cast<locale_t>(nullptr))
        before = uselocale(shown);
    add_in_locale(rows, text, length);
    if (before != static_cast<locale_t>(nullptr))
        uselocale(before);
}

void dosenv_screen_rows_add_text(DosenvScreenRows *rows, const char *text) {
    dosenv_screen_rows_add(rows, text, std::strlen(text));
}

void dosenv_screen_rows_add_screenful(DosenvScreenRows *rows) {
    if (rows->first_text_row < 0)
        rows->first_text_row = rows->row;
    rows->row = rows->first_text_row + rows->size.rows;
    rows->column = rows->size.columns;
}

bool dosenv_screen_rows_have_text(const DosenvScreenRows *rows) {
    return rows->first_text_row >= 0;
}

bool dosenv_screen_rows_fit(const DosenvScreenRows *rows) {
    return rows->first_text_row < 0 || rows->row - rows->first_text_row < rows->size.rows;
}

bool dosenv_screen_rows_fit_after(const DosenvScreenRows *rows, const char *text) {
    DosenvScreenRows after = *rows;
    dosenv_screen_rows_add_text(&after, text);
    return dosenv_screen_rows_fit(&after);
}
