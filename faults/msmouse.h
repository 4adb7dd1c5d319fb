// SPDX-License-Identifier: ISC
// FAULTS' mouse routines. Positions are text cells; the button mask has bit
// 0 for the left button, bit 1 the right, bit 2 the middle, set while down.
#pragma once

#include <cstdint>

// The bits of the button mask.
constexpr uint16_t MOUSE_LEFT = 1;
constexpr uint16_t MOUSE_RIGHT = 2;
constexpr uint16_t MOUSE_MIDDLE = 4;

struct MouseRect {
    int16_t min_x, min_y, max_x, max_y; // in this order
};

struct MousePoint {
    int16_t x, y;
};

// -1 (FFFFh) when a mouse answers (its reporting is then on), 0 when none.
int16_t msm_reset();
// Hides the mouse cursor; a terminal draws none of its own.
void msm_hide();
// Writes the position into point and returns the button mask.
uint16_t msm_status(MousePoint *point);
void msm_setpos(int16_t x, int16_t y);
// Limits the movement: horizontally first, then vertically.
void msm_range(const MouseRect *rect);
