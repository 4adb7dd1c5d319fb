// SPDX-License-Identifier: ISC
#include "dosenv_console.h"

#include "dosenv_screen_rows.h"

// No console is taken yet: the pages are shown without waits, as into a
// file.

bool dosenv_console_open() {
    return false;
}

bool dosenv_console_mouse_supported() {
    return false;
}

void dosenv_console_mouse_reporting(bool) {}

DosenvScreenSize dosenv_console_screen_size() {
    return dosenv_screen_size(DOSENV_STANDARD_OUTPUT);
}

void dosenv_console_clear_screen() {}

void dosenv_console_restore() {}

void dosenv_console_detach() {}
