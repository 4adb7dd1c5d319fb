// SPDX-License-Identifier: ISC
// The console's input records as the PC gave its input to a DOS program: a
// key pressed as the value the BIOS keyboard services returned (its
// character, in code page 437; for a key without one, its scan code times
// 256), the same values that the POSIX build decodes from a terminal's
// bytes; the mouse's buttons as the mouse driver's mask, and their presses
// and releases as reports at 1-based cells of the console's window.
//
// Only what a terminal would have sent makes an event: a key released, a
// Shift, Ctrl or Alt key alone, a mere move of the mouse, a change of focus
// or of the window makes none.
#pragma once

#include "dosenv_key_decode.h"

#include <windows.h>

// The most events that one record makes: a key repeated that often, or
// the mouse's three buttons changed at once.
constexpr int DOSENV_RECORD_EVENTS_MAX = 16;

// The key that a key record stands for; 0 when it stands for none (a key
// released, a modifier alone, the second half of a character beyond the
// Basic Multilingual Plane).
uint16_t dosenv_record_key(const KEY_EVENT_RECORD &key);

// The events that one record makes, into events (room for at most room of
// them, up to DOSENV_RECORD_EVENTS_MAX): their count. *buttons holds the
// mouse buttons down before the record (bit 0 left, 1 right, 2 middle) and
// is brought up to date; window is the top left cell of the console's
// window, from which the mouse's cells are counted.
int dosenv_record_events(const INPUT_RECORD &record, DWORD *buttons, COORD window,
                         DosenvInputEvent *events, int room);
