// SPDX-License-Identifier: ISC
#include "key.h"

#include "dosenv_console.h"

namespace {

// Serves console keys through a one-key slot that reading and polling check before the console,
// and that flushing empties too.
uint16_t pending_key = 0; // the pushed-back key; 0: none

} // namespace

void key_unget(uint16_t key) {
    // A second push before a read replaces the first.
    pending_key = key;
}

uint16_t key_get() {
    if (pending_key != 0) {
        uint16_t key = pending_key;
        pending_key = 0;
        return key;
    }
    return dosenv_console_read_key();
}

int key_pressed() {
    // The key stays in the slot, so the next key_get still returns it.
    if (pending_key != 0)
        return pending_key;
    dosenv_console_pump();
    return dosenv_console_keys_waiting() > 0 ? -1 : 0;
}

void key_flush() {
    pending_key = 0;
    // Pumped before the drop, as before the count in key_pressed, so newly arrived keys go too.
    dosenv_console_pump();
    dosenv_console_drop_keys();
}
