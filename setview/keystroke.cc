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

Keystroke WaitForKeystroke() {
    if (!isatty(STDIN_FILENO) ||
        (dosenv_tty_input() < 0 && !dosenv_tty_take(STDIN_FILENO, -1, false))) {
        ReadOneByte();
        return Keystroke::NextPage;
    }
    dosenv_tty_enter_mode();
    DosenvInputEvent key{};
    bool read = dosenv_key_read_keystroke(&key);
    if (read)
        dosenv_key_drop_after_wait();
    dosenv_tty_leave_mode();
    bool stop = read && key.kind == DOSENV_EVENT_KEY && (key.key == 'q' || key.key == 'Q');
    return stop ? Keystroke::Stop : Keystroke::NextPage;
}
