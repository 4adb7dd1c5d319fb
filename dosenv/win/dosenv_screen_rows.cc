// SPDX-License-Identifier: ISC
#include "dosenv_screen_rows.h"

#include "dosenv_win.h"

// A console's screen as a terminal's: as wide as its rows are, where text
// wraps, and as tall as its window, what is seen at once.
DosenvScreenSize dosenv_screen_size(DosenvStandardStream stream) {
    DosenvScreenSize size = {DOSENV_SCREEN_COLUMNS, DOSENV_SCREEN_ROWS};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(dosenv_win_standard_handle(stream), &info)) {
        if (info.dwSize.X > 0)
            size.columns = info.dwSize.X;
        if (info.srWindow.Bottom >= info.srWindow.Top)
            size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
    return size;
}
