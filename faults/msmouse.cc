// SPDX-License-Identifier: ISC
#include "msmouse.h"

#include "mousedrv.h"

// Passes FAULTS' mouse calls straight to the driver and keeps no state of its own; only the reset
// changes form, true becoming -1 and false 0.
int16_t msm_reset() {
    return mousedrv_reset() ? -1 : 0;
}

void msm_hide() {}

uint16_t msm_status(MousePoint *point) {
    return mousedrv_status(&point->x, &point->y);
}

void msm_setpos(int16_t x, int16_t y) {
    mousedrv_set_position(x, y);
}

void msm_range(const MouseRect *rect) {
    mousedrv_set_x_range(rect->min_x, rect->max_x);
    mousedrv_set_y_range(rect->min_y, rect->max_y);
}
