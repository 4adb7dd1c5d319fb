// SPDX-License-Identifier: ISC
#include "dosenv_screen_rows.h"

#include "dosenv_win.h"

// The window of the console that the stream shows, as text cells.
DosenvScreenSize dosenv_screen_size(DosenvStandardStream stream) {
    DosenvScreenSize size = {DOSENV_SCREEN_COLUMNS, DOSENV_SCREEN_ROWS};
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(dosenv_win_standard_handle(stream), &info)) {
        int columns = info.srWindow.Right - info.srWindow.Left + 1;
        int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
        if (columns > 0)
            size.columns = columns;
        if (rows > 0)
            size.rows = rows;
    }
    return size;
}
