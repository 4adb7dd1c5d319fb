// SPDX-License-Identifier: ISC
// Keys from the taken terminal (dosenv_tty): waiting for them without using
// the processor, reading what has come, one keystroke whatever bytes its key
// sends, and dropping whatever else is queued behind a keystroke.
//
// Every wait blocks in poll(); none spins.
#pragma once

#include <cstddef>

// How long the rest of a key's sequence may take to follow its first byte.
// A terminal sends a key's bytes together; a lone Escape key sends nothing
// more. The time also covers a sequence split over a slow connection.
constexpr int DOSENV_SEQUENCE_MS = 100;

// How long the terminal must have sent nothing before what came after a
// keystroke counts as all there is. A paste or a burst of mouse reports
// arrives in pieces much closer together than this; two keys pressed on
// purpose come further apart.
constexpr int DOSENV_QUIET_MS = 100;

enum DosenvInput {
    DOSENV_INPUT_NONE = -1, // no terminal taken, or it has hung up
    DOSENV_INPUT_TIMEOUT = 0,
    DOSENV_INPUT_READY = 1,
};

// Waits until the terminal has something to read, at most timeout_ms
// (-1: as long as it takes). A signal that interrupts the wait ends it with
// DOSENV_INPUT_TIMEOUT: the caller looks again.
DosenvInput dosenv_key_wait(int timeout_ms);

// Reads what the terminal has sent, up to size bytes, without waiting: the
// count, 0 when nothing has come, -1 when there is no terminal or it has
// hung up.
long dosenv_key_read(unsigned char *bytes, std::size_t size);

// Waits for a keystroke and takes all of it: a control sequence (ESC [ ...
// final byte, the Linux console's ESC [ [ x too), an SS3 key (ESC O x), an
// Alt key (ESC x), a character of several UTF-8 bytes. False when there is
// no terminal to read from or it hung up before a key came.
bool dosenv_key_read_keystroke();

// Reads and drops input until the terminal has been quiet for quiet_ms.
void dosenv_key_drop_until_quiet(int quiet_ms);
