// SPDX-License-Identifier: ISC
// The console's queues, over the platform's keys (dosenv_keys.h); taking
// the terminal, its mouse and its screen are the platform's own
// (posix/dosenv_console.cc).
#include "dosenv_console.h"

#include "dosenv_keys.h"

namespace {

// Sorts decoded terminal events into two fixed ring buffers, one for keys and one for mouse
// reports, each kept as a head index and a count. Pumping fills them without waiting for input.
// The take functions look only at what is already queued, so a caller pumps or waits first. The
// queues are plain globals without a lock.
constexpr int KEY_QUEUE_SIZE = 15;
constexpr int MOUSE_QUEUE_SIZE = 64;

uint16_t key_queue[KEY_QUEUE_SIZE];
int key_head = 0;
int key_count = 0;
DosenvMouseReport mouse_queue[MOUSE_QUEUE_SIZE];
int mouse_head = 0;
int mouse_count = 0;

void push_event(const DosenvInputEvent &event) {
    if (event.kind == DOSENV_EVENT_KEY) {
        if (key_count < KEY_QUEUE_SIZE)
            key_queue[(key_head + key_count++) % KEY_QUEUE_SIZE] = event.key;
    } else if (event.kind == DOSENV_EVENT_MOUSE) {
        // A full mouse queue gives up its oldest report so that the newest gets in; a full key
        // queue instead refuses the new key and keeps the old ones.
        if (mouse_count == MOUSE_QUEUE_SIZE) {
            mouse_head = (mouse_head + 1) % MOUSE_QUEUE_SIZE;
            --mouse_count;
        }
        // The slot wraps round the end of the array: with head 60 and count 10 it is 70 % 64 = 6.
        mouse_queue[(mouse_head + mouse_count++) % MOUSE_QUEUE_SIZE] = event.mouse;
    }
}

} // namespace

bool dosenv_console_has_keyboard() {
    return dosenv_console_open() && !dosenv_key_hung_up();
}

void dosenv_console_pump() {
    if (!dosenv_console_open())
        return;
    DosenvInputEvent event{};
    while (dosenv_key_take_event(&event))
        push_event(event);
}

int dosenv_console_keys_waiting() {
    return key_count;
}

uint16_t dosenv_console_take_key() {
    if (key_count == 0)
        return 0;
    uint16_t key = key_queue[key_head];
    key_head = (key_head + 1) % KEY_QUEUE_SIZE;
    --key_count;
    return key;
}

void dosenv_console_drop_keys() {
    key_head = key_count = 0;
}

bool dosenv_console_take_mouse(DosenvMouseReport *report) {
    if (mouse_count == 0)
        return false;
    *report = mouse_queue[mouse_head];
    mouse_head = (mouse_head + 1) % MOUSE_QUEUE_SIZE;
    --mouse_count;
    return true;
}

void dosenv_console_drop_mouse() {
    mouse_head = mouse_count = 0;
}

void dosenv_console_drop_input() {
    dosenv_console_drop_keys();
    dosenv_console_drop_mouse();
    if (dosenv_console_open() && !dosenv_key_hung_up())
        dosenv_key_drop_after_wait();
}

bool dosenv_console_wait_input(bool for_keys, bool for_mouse) {
    if (!dosenv_console_has_keyboard())
        return false;
    dosenv_console_pump();
    if ((for_keys && key_count > 0) || (for_mouse && mouse_count > 0))
        return true;
    return dosenv_key_wait_event(); // whatever it ends with, the caller looks again
}

uint16_t dosenv_console_read_key() {
    for (;;) {
        dosenv_console_pump();
        if (key_count > 0)
            return dosenv_console_take_key();
        // Waits for keys only: were mouse reports asked for too, one left in the queue would end
        // each wait at once and this loop would spin.
        if (!dosenv_console_wait_input(true, false))
            return 0;
    }
}
