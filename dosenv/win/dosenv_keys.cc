// SPDX-License-Identifier: ISC
#include "dosenv_keys.h"

#include "dosenv_win.h"

// No console is taken yet: nothing waits, and keys come from no one. A
// pager's wait on standard input that is no console takes one byte of it,
// as on every platform.

bool dosenv_key_take_event(DosenvInputEvent *) {
    return false;
}

bool dosenv_key_wait_event() {
    return false;
}

bool dosenv_key_hung_up() {
    return true;
}

bool dosenv_key_read_keystroke(DosenvInputEvent *) {
    return false;
}

void dosenv_key_drop_until_quiet(int, int) {}

void dosenv_key_drop_after_wait() {}

bool dosenv_key_wait_on_standard_input(DosenvInputEvent *) {
    HANDLE input = dosenv_win_standard_handle(DOSENV_STANDARD_INPUT);
    if (input == nullptr || input == INVALID_HANDLE_VALUE || dosenv_win_is_console(input))
        return false;
    unsigned char byte;
    int error = 0;
    dosenv_win_read_fully(input, &byte, 1, &error);
    return false;
}
