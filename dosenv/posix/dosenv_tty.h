// SPDX-License-Identifier: ISC
// The terminal that a program reads its keys from, and the care that it is
// left exactly as it was found.
//
// The terminal's settings are saved once, when it is first taken, before
// anything has changed them; every restore puts back those and nothing
// else, however often the program enters and leaves its mode and whatever
// another program did to the terminal meanwhile. The program's mode reads
// keys one at a time without echo and without turning a carriage return
// into a line feed; Ctrl-C and Ctrl-\ still signal and output processing
// stays. Entering and leaving the mode also write the sequences the program
// has set (the keypad's mode, mouse reporting).
//
// Once a terminal is taken: every signal that ends the program
// (dosenv_signals.h) leaves the mode first; SIGTSTP leaves it and stops, and
// SIGCONT in the foreground enters it again; exit() leaves it. A signal that
// was ignored at start stays ignored. SIGTTOU is held back while the mode
// changes, so that a program in the background is not stopped half way.
#pragma once

#include <cstddef>

// The longest sequence that entering or leaving the mode writes.
constexpr std::size_t DOSENV_TTY_SEQUENCE_SIZE = 96;

// Takes the terminal on fd: keys are read from it, sequences written to
// control_fd (-1: to fd). With owned set, release closes both. False when
// fd is not a terminal. A terminal taken before is released first; its
// saved settings are not carried over.
bool dosenv_tty_take(int fd, int control_fd, bool owned);

// Takes standard input when it is a terminal (sequences then go to the
// controlling terminal if standard input is open for reading only); else,
// unless stdin_only is set, the controlling terminal. False when there is
// none to take.
bool dosenv_tty_take_keyboard(bool stdin_only);

// The taken terminal's descriptor for reading keys; -1 when none is taken.
int dosenv_tty_input();

// The sequences written on entering and on leaving the mode (each cut at
// DOSENV_TTY_SEQUENCE_SIZE - 1 bytes). Nothing is written now.
void dosenv_tty_set_sequences(const char *enter, const char *leave);

// Enters the program's mode (and writes the enter sequence), unless it is
// on already; leaves it, restoring the saved settings and writing the leave
// sequence, unless it is off. Once left, the mode stays off until entered
// again, also across a stop and a continue.
void dosenv_tty_enter_mode();
void dosenv_tty_leave_mode();
bool dosenv_tty_in_mode();

// Writes to the terminal's control side; a terminal that has gone away is
// not an error here.
void dosenv_tty_write(const char *text);

// Leaves the mode, closes what was opened for it and forgets the terminal,
// with whatever was read from it and not yet taken (dosenv_keys.h).
void dosenv_tty_release();
