// SPDX-License-Identifier: ISC
// FAULTS' keyboard routines, with the PC keyboard's key values: an ordinary
// key gives its character code (1 to 255), an extended key its scan code
// times 256 (F1 3B00h, Up 4800h). 0 never stands for a key.
//
// The group keeps one pushed-back key, pending_key (0: none).
#pragma once

#include <cstdint>

// Pushes a key back, replacing any pushed back before; 0 clears it.
void key_unget(uint16_t key);

// The pushed-back key if there is one (it is then cleared); else waits for
// a keystroke and takes it. 0 only when there is no terminal to read from.
uint16_t key_get();

// Never waits: the pushed-back key (left in place), else -1 when a keystroke
// is waiting (it stays waiting), else 0.
int key_pressed();

// Drops the pushed-back key and every waiting keystroke.
void key_flush();
