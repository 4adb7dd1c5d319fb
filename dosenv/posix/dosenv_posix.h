// SPDX-License-Identifier: ISC
// What the POSIX implementation of the layer shares among its own files (and
// its tests), and no program sees: calls on file descriptors, the signal
// mask, and the terminal's bytes before they are keys. The contracts that the
// programs use are the headers in dosenv/, written once for every platform.
#pragma once

#include "dosenv_key_decode.h"
#include "dosenv_screen_rows.h"

#include <csignal>
#include <cstddef>

// Files: descriptors.

// Writes all of text to fd, again after a signal interrupts, and stops at
// the first failure, which is not an error here (a terminal that has gone
// away). Async-signal-safe: only write(2). Nothing for fd -1.
void dosenv_write_all(int fd, const char *text);

// Reads until count bytes are read or the end of the file is reached (a
// pipe may hand over less at a time); the number read. *error is the errno
// of a read that failed, which ends the reading, or 0.
std::size_t dosenv_read_fully(int fd, void *buffer, std::size_t count, int *error);

// Writes the whole block, going on after a short write; false when a write
// failed, with the reason in errno (EIO for a write that took nothing).
// Only write(2): safe in a signal handler too.
bool dosenv_write_fully(int fd, const void *bytes, std::size_t count);

// The size of the terminal on fd, asked now; 80x25 for what it does not
// tell (not a terminal, no size set).
DosenvScreenSize dosenv_screen_size_of(int fd);

// Signals: the ones that end a program (dosenv_signals.h), as a mask.

// Adds the signals that the handler ends the program by to set.
void dosenv_signals_add_ending(sigset_t *set);

// Holds those signals back, and lets them through again: around a change
// that a cleanup step must see whole (a file made, renamed or removed), so
// that the step never acts on one half done. previous keeps the mask to go
// back to.
void dosenv_signals_hold(sigset_t *previous);
void dosenv_signals_release(const sigset_t *previous);

// The terminal's bytes (dosenv_keys.h takes them as events).

// How long the rest of a key's sequence may take to follow its first byte.
// A terminal sends a key's bytes together; a lone Escape key sends nothing
// more. The time also covers a sequence split over a slow connection.
constexpr int DOSENV_SEQUENCE_MS = 100;

enum DosenvInput {
    DOSENV_INPUT_NONE = -1, // no terminal taken, or it has hung up
    DOSENV_INPUT_TIMEOUT = 0,
    DOSENV_INPUT_READY = 1,
};

// Waits until the taken terminal (dosenv_tty.h) has something to read, at
// most timeout_ms (-1: as long as it takes). A signal that interrupts the
// wait ends it with DOSENV_INPUT_TIMEOUT: the caller looks again.
DosenvInput dosenv_key_wait(int timeout_ms);

// Reads what the terminal has sent, up to size bytes, without waiting: the
// count, 0 when nothing has come, -1 when there is no terminal or it has
// hung up. The bytes read ahead to find where an event ends come first.
long dosenv_key_read(unsigned char *bytes, std::size_t size);

// The sequences that the keys of the terminal send, for the events: the
// program's own table (from terminfo; it must stay in place while in use),
// or null for the sequences common terminals send
// (dosenv_key_table_add_fallbacks).
void dosenv_key_use_table(const DosenvKeyTable *table);

// Forgets the bytes read ahead and that the terminal hung up: a terminal
// taken next starts afresh (dosenv_tty_release does this).
void dosenv_key_forget();

// The console (dosenv_console.h) on this terminal instead of the standard
// one, for a caller that chooses it (the tests: a side of a pseudo-terminal),
// starting afresh; dosenv_console_detach forgets it again.
bool dosenv_console_attach(int fd);
