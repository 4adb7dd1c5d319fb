// SPDX-License-Identifier: ISC
// Time as a program measures it: a clock that only goes forward, whatever
// is done to the time of day meanwhile, for how long something has taken.
#pragma once

// The clock, in seconds, with its fraction; and in whole milliseconds.
// Each counts from some moment before the program started.
double dosenv_clock_seconds();
long long dosenv_clock_ms();
