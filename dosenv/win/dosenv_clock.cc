// SPDX-License-Identifier: ISC
#include "dosenv_clock.h"

#include <windows.h>

namespace {

// The performance counter: monotonic, and its rate is fixed at boot.
long long ticks_per_second() {
    static long long rate = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }();
    return rate;
}

long long ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

double dosenv_clock_seconds() {
    return static_cast<double>(ticks()) / static_cast<double>(ticks_per_second());
}

long long dosenv_clock_ms() {
    long long now = ticks();
    long long rate = ticks_per_second();
    return now / rate * 1000 + now % rate * 1000 / rate;
}
