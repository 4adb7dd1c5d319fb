// SPDX-License-Identifier: ISC
#include "dosenv_clock.h"

#include <ctime>

namespace {

// Reads the monotonic clock, which setting the system time doesn't move; its start is arbitrary,
// so only differences between readings mean anything.
timespec now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

} // namespace

double dosenv_clock_seconds() {
    timespec ts = now();
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

long long dosenv_clock_ms() {
    timespec ts = now();
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
