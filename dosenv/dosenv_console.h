// SPDX-License-Identifier: ISC
// The console of a program that shows pages on the screen and waits for a
// key or a click between them (FAULTS): where its keys and mouse reports
// come from, how the screen is cleared, and the care that the terminal is
// left as it was found. What the PC's keyboard buffer and mouse driver gave
// a DOS program, the layer gives here.
//
// Keys are read only where someone sees the pages: when standard output is
// a terminal, from standard input when it is one, else from the controlling
// terminal (on Windows, the console). While the program runs, that terminal
// is in the layer's mode (non-canonical, no echo, signals and output
// processing kept, and put back on every way out), the keypad sends its
// application sequences, and mouse reporting is on once asked for.
//
// The layer takes the terminal's input as keys and mouse reports
// (dosenv_keys.h); here they go into two queues, one of keys and one of
// mouse reports: a mouse report never counts as a key, nor a key as a mouse
// report. The key queue holds 15 keys, as the PC keyboard buffer; keys
// beyond are dropped.
//
// Everything starts on first use; when standard output is no terminal, or
// there is no terminal to read from, nothing waits.
#pragma once

#include "dosenv_key_decode.h"
#include "dosenv_screen_rows.h"

#include <cstdint>

// Takes the terminal on first use, and sets it up: its keys, the keypad's
// mode, the program's mode. True while a terminal is taken.
bool dosenv_console_open();

// True when keys can be read from a terminal.
bool dosenv_console_has_keyboard();

// Reads whatever the terminal has sent, without waiting, into the queues.
void dosenv_console_pump();

// The number of keys in the queue (after a pump).
int dosenv_console_keys_waiting();
// Takes the next key from the queue; 0 when it is empty.
uint16_t dosenv_console_take_key();
// Drops every key in the queue.
void dosenv_console_drop_keys();
// Takes the next mouse report from the queue; false when it is empty.
bool dosenv_console_take_mouse(DosenvMouseReport *report);
// Drops every queued mouse report.
void dosenv_console_drop_mouse();
// Drops everything queued, keys, mouse reports and bytes not yet decoded,
// and whatever the terminal sends until it has been quiet for a moment, a
// quarter of a second at most (dosenv_key_drop_after_wait): a paste larger
// than the terminal's own buffer goes too, and a key held down still ends
// the next wait.
void dosenv_console_drop_input();

// Blocks until the terminal sends something more, unless what the caller
// waits for (a key, a mouse report) is already queued. A lone ESC waits only
// briefly for the rest of its sequence. False when there is no terminal to
// wait on (none at start, or it has hung up): the caller stops waiting.
bool dosenv_console_wait_input(bool for_keys, bool for_mouse);

// Waits for one key and returns it, for messages that need an answer;
// mouse reports meanwhile stay queued. 0 at once with no terminal.
uint16_t dosenv_console_read_key();

// Whether the terminal can report the mouse: it can be controlled at all
// (on POSIX, its description has a clear operation) and it has a mouse (on
// POSIX, terminfo names a mouse sequence, kmous or XM, or TERM is of an
// xterm-like kind).
bool dosenv_console_mouse_supported();
// Turns the terminal's mouse reporting (press and release, SGR form) on or off.
void dosenv_console_mouse_reporting(bool on);
// The size of the screen in text cells (80x25 when it cannot be asked).
DosenvScreenSize dosenv_console_screen_size();

// Clears the screen, cursor to the top left, when standard output is a
// terminal; does nothing when it is a file or a pipe. A terminal that
// cannot be controlled (no description, or one without a clear operation:
// TERM=dumb) gets one line end instead, and no sequence ever.
void dosenv_console_clear_screen();

// Puts the terminal back as it was found. Safe to call more than once.
void dosenv_console_restore();

// Restores the terminal and forgets it, so that from then on there is none
// and nothing waits: for a caller that drives the program's routines itself
// (the tests, the fuzz targets).
void dosenv_console_detach();
