// SPDX-License-Identifier: ISC
// Keys from the terminal that a program has taken (on POSIX a terminal
// device, dosenv_tty; on Windows the console): waiting for them without
// using the processor, taking them as whole events (keys with their PC
// values and mouse reports, dosenv_key_decode.h), one keystroke whatever
// bytes its key sends, and dropping whatever else is queued behind a
// keystroke.
//
// What was read ahead to find where an event ends is kept for the next
// call, whichever of these routines it is, and forgotten with the terminal.
// Every wait blocks in the system; none spins.
#pragma once

#include "dosenv_key_decode.h"

#include <cstddef>

// The programs are built with the values below. Only the tests' own builds
// of them set others (cmake/BrtoolsTesting.cmake, brtools_add_key_timing_builds):
// a paste, a burst of clicks or a held key is then judged against times
// with margins that no busy machine reaches.
#ifndef DOSENV_BUILD_QUIET_MS
#define DOSENV_BUILD_QUIET_MS 100
#endif
#ifndef DOSENV_BUILD_DROP_LIMIT_MS
#define DOSENV_BUILD_DROP_LIMIT_MS 250
#endif

// How long the terminal must have sent nothing before what came after a
// keystroke counts as all there is. A paste or a burst of mouse reports
// arrives in pieces much closer together than this; two keys pressed on
// purpose come further apart.
constexpr int DOSENV_QUIET_MS = DOSENV_BUILD_QUIET_MS;

// How long after the keystroke that ended a wait its input is dropped at
// most, however much keeps coming. A paste or a burst of clicks arrives
// well within it, so it still ends one wait; a key held down repeats 25 to
// 40 times a second and never leaves the terminal quiet, so it ends a wait
// about every quarter of a second instead of none; and input that never
// pauses cannot hold a program in its drop for ever. The price: a paste
// that takes longer than this to arrive (over a slow serial line) ends a
// wait for each further quarter of a second.
constexpr int DOSENV_DROP_LIMIT_MS = DOSENV_BUILD_DROP_LIMIT_MS;

// Takes the next whole event from what the terminal has sent, without
// waiting; false when none has come whole. The start of a sequence waits a
// moment for the rest (a tenth of a second) and is then taken as it is (a
// lone ESC is the Escape key), as it is at once when the terminal has hung
// up.
bool dosenv_key_take_event(DosenvInputEvent *event);

// Waits until the terminal sends more, or until the start of a sequence
// read already has waited its time (dosenv_key_take_event then takes it).
// A signal ends the wait early. False when there is no terminal to wait
// on: none taken, or it has hung up.
bool dosenv_key_wait_event();

// True once the terminal has hung up: nothing more will come.
bool dosenv_key_hung_up();

// Waits for a keystroke and takes all of it: a key with all the bytes it
// sends (a known or unknown control sequence, a character of several UTF-8
// bytes), a mouse report, or Alt and a key (ESC right before the key). False
// when there is no terminal to read from or it hung up before a key came.
// The keystroke's first event goes into event when one is given: for Alt
// and a key, the Escape key.
bool dosenv_key_read_keystroke(DosenvInputEvent *event = nullptr);

// Reads and drops input, what was read ahead included, until the terminal
// has been quiet for quiet_ms, or, with limit_ms of 0 or more, until
// limit_ms have passed since the call, whichever comes first.
void dosenv_key_drop_until_quiet(int quiet_ms, int limit_ms = -1);

// What follows a wait that a keystroke (or a click) ended, called right
// after it was taken: drops what came with it and behind it until the
// terminal has been quiet for DOSENV_QUIET_MS, for DOSENV_DROP_LIMIT_MS at
// most.
void dosenv_key_drop_after_wait();

// The wait of a pager that reads standard input (setview's): when standard
// input is a terminal, takes it (unless a terminal is taken already), waits
// in the program's mode for one keystroke, drops what came with it and
// behind it (dosenv_key_drop_after_wait) and leaves the mode; true with the
// keystroke's first event in event. When standard input is no terminal, or
// it hung up first, false: from a file or a pipe one byte is read, if there
// is one, so that each wait takes one byte as it always did.
bool dosenv_key_wait_on_standard_input(DosenvInputEvent *event);
