// SPDX-License-Identifier: ISC
#include "keystroke.h"

#include "dosenv_keys.h"

Keystroke WaitForKeystroke() {
    DosenvInputEvent key{};
    bool read = dosenv_key_wait_on_standard_input(&key);
    // A failed read or an event other than a key turns the page, so waiting cannot stop the
    // report.
    bool stop = read && key.kind == DOSENV_EVENT_KEY && (key.key == 'q' || key.key == 'Q');
    return stop ? Keystroke::Stop : Keystroke::NextPage;
}
