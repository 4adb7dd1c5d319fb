// SPDX-License-Identifier: ISC
// The mouse driver, as a DOS program called it: it keeps the position, the
// buttons and the limits, and moves them by the console's mouse reports
// (dosenv_console.h). Positions are text cells, 0-based. Each status call
// applies at most one queued report, so a press and its release that arrive
// together are still seen as a button that went down and came up.
#pragma once

#include "dosenv_key_decode.h"

#include <cstdint>

// Resets the driver (buttons up, limits the whole screen, position its
// middle, queued reports dropped) and turns the terminal's mouse reporting
// on. Returns false, and turns nothing on, when the terminal has no mouse.
bool dosenv_mouse_reset();

// Applies the next queued report, if any; then gives the position and the
// button mask (bit 0 left, 1 right, 2 middle: DOSENV_MOUSE_LEFT ...).
uint16_t dosenv_mouse_status(int16_t *x, int16_t *y);

// Puts the position here (kept within the limits) until the mouse moves.
void dosenv_mouse_set_position(int16_t x, int16_t y);

void dosenv_mouse_set_x_range(int16_t min_x, int16_t max_x);
void dosenv_mouse_set_y_range(int16_t min_y, int16_t max_y);
