// SPDX-License-Identifier: ISC
#include "keystroke.h"

#include "dosenv_keys.h"
#include "dosenv_tty.h"

#include <cerrno>
#include <unistd.h>

namespace {

// One byte of standard input, if there is one; nothing at its end.
void ReadOneByte() {
    unsigned char byte;
    while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

void WaitForKeystroke() {
    if (!isatty(STDIN_FILENO) ||
        (dosenv_tty_input() < 0 && !dosenv_tty_take(STDIN_FILENO, -1, false))) {
        ReadOneByte();
        return;
    }
    dosenv_tty_enter_mode();
    if (dosenv_key_read_keystroke())
        dosenv_key_drop_until_quiet(DOSENV_QUIET_MS);
    dosenv_tty_leave_mode();
}
