// SPDX-License-Identifier: ISC
#include "dosenv_screen_rows.h"

#include "dosenv_posix.h"

#include <sys/ioctl.h>

// Asks the terminal driver for the window's size; the defaults stand when the ioctl fails, and
// separately for a column or row count of 0.
DosenvScreenSize dosenv_screen_size_of(int fd) {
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

DosenvScreenSize dosenv_screen_size(DosenvStandardStream stream) {
    return dosenv_screen_size_of(stream);
}
