// SPDX-License-Identifier: ISC
#include "dosenv_mouse.h"

#include "dosenv_console.h"

namespace {

// Keeps one mouse state in static storage and changes it from the console's queued reports. A
// reset sets the limits to the screen and empties the queue; each status call then applies one
// report at most and returns the position with the button mask. Positions from reports and callers
// are clamped to the inclusive limits held here, and new limits pull the position in at once.
struct MouseDriver {
    int16_t x, y;
    int16_t min_x, max_x, min_y, max_y;
    uint16_t buttons;
};

MouseDriver driver = {0, 0, 0, 79, 0, 24, 0};

int16_t within(int value, int16_t low, int16_t high) {
    if (value < low)
        return low;
    if (value > high)
        return high;
    return static_cast<int16_t>(value);
}

void keep_within_limits() {
    driver.x = within(driver.x, driver.min_x, driver.max_x);
    driver.y = within(driver.y, driver.min_y, driver.max_y);
}

} // namespace

bool dosenv_mouse_reset() {
    if (!dosenv_console_mouse_supported())
        return false;
    DosenvScreenSize screen = dosenv_console_screen_size();
    int columns = screen.columns;
    int rows = screen.rows;
    driver.min_x = 0;
    driver.max_x = static_cast<int16_t>(columns - 1);
    driver.min_y = 0;
    driver.max_y = static_cast<int16_t>(rows - 1);
    driver.x = static_cast<int16_t>(columns / 2);
    driver.y = static_cast<int16_t>(rows / 2);
    driver.buttons = 0;
    // Reporting goes on before the pump and the drop, so that reports already waiting cannot move
    // the centred position or press a button.
    dosenv_console_mouse_reporting(true);
    dosenv_console_pump();
    dosenv_console_drop_mouse();
    return true;
}

uint16_t dosenv_mouse_status(int16_t *x, int16_t *y) {
    dosenv_console_pump();
    DosenvMouseReport report;
    if (dosenv_console_take_mouse(&report)) {
        // Reports count cells from 1 and the driver from 0: column 1 becomes x 0.
        driver.x = within(report.column - 1, driver.min_x, driver.max_x);
        driver.y = within(report.row - 1, driver.min_y, driver.max_y);
        if (report.action == DOSENV_MOUSE_PRESS)
            driver.buttons |= report.button;
        else if (report.action == DOSENV_MOUSE_RELEASE)
            driver.buttons &= static_cast<uint16_t>(~report.button);
    }
    *x = driver.x;
    *y = driver.y;
    return driver.buttons;
}

void dosenv_mouse_set_position(int16_t x, int16_t y) {
    driver.x = x;
    driver.y = y;
    keep_within_limits();
}

void dosenv_mouse_set_x_range(int16_t min_x, int16_t max_x) {
    // Reversed arguments are swapped, so min never exceeds max: 50 and 10 give 10 to 50, and an x
    // of 60 then moves to 50.
    driver.min_x = min_x < max_x ? min_x : max_x;
    driver.max_x = min_x < max_x ? max_x : min_x;
    keep_within_limits();
}

void dosenv_mouse_set_y_range(int16_t min_y, int16_t max_y) {
    driver.min_y = min_y < max_y ? min_y : max_y;
    driver.max_y = min_y < max_y ? max_y : min_y;
    keep_within_limits();
}
