// SPDX-License-Identifier: ISC
#include "msmouse.h"

#include "dosenv_mouse.h"

// The driver's reports name the buttons by the routines' own mask bits.
static_assert(DOSENV_MOUSE_LEFT == MOUSE_LEFT && DOSENV_MOUSE_RIGHT == MOUSE_RIGHT &&
              DOSENV_MOUSE_MIDDLE == MOUSE_MIDDLE);

int16_t msm_reset() {
    return dosenv_mouse_reset() ? -1 : 0;
}

void msm_hide() {}

uint16_t msm_status(MousePoint *point) {
    return dosenv_mouse_status(&point->x, &point->y);
}

void msm_setpos(int16_t x, int16_t y) {
    dosenv_mouse_set_position(x, y);
}

void msm_range(const MouseRect *rect) {
    dosenv_mouse_set_x_range(rect->min_x, rect->max_x);
    dosenv_mouse_set_y_range(rect->min_y, rect->max_y);
}
