// SPDX-License-Identifier: ISC
// The console that a program reads its keys and mouse from, and the care
// that it is left exactly as it was found.
//
// The console's input mode is saved once, when it is taken; every restore
// puts back that mode and nothing else. The program's mode reads input
// records one at a time as they come: no line editing, no echo; Ctrl-C
// and Ctrl-Break still come as the console's events (dosenv_signals.h), and
// the console's other modes stay as they were. With the mouse on, the
// console reports it (mouse input on) and a click is the program's, not
// the start of a selection (quick edit off).
//
// Once a console is taken: every console event that ends the program
// (Ctrl-C, Ctrl-Break, the console closed) and exit() leave the mode first.
#pragma once

#include <windows.h>

// Takes the console input on handle (owned: release closes it). False
// when it is no console input. A console taken before is released first.
bool dosenv_console_input_take(HANDLE handle, bool owned);

// Takes standard input when it is a console; else, unless stdin_only is
// set, the console of the process (CONIN$), where it has one. False when
// there is none to take.
bool dosenv_console_input_take_keyboard(bool stdin_only);

// The taken console's input handle; null when none is taken.
HANDLE dosenv_console_input();

// Whether the program's mode reports the mouse; takes effect at once when
// the mode is on.
void dosenv_console_input_mouse(bool on);

// Enters the program's mode, unless it is on; leaves it, restoring the
// saved mode, unless it is off.
void dosenv_console_input_enter_mode();
void dosenv_console_input_leave_mode();
bool dosenv_console_input_in_mode();

// Leaves the mode, closes what was opened for it and forgets the console,
// with whatever was read from it and not yet taken (dosenv_keys.h).
void dosenv_console_input_release();

// The console (dosenv_console.h) on this input instead of the standard one,
// for a caller that chooses it (the tests), starting afresh;
// dosenv_console_detach forgets it again.
bool dosenv_console_attach(HANDLE input);

// Forgets the input read ahead and that the console has gone: a console
// taken next starts afresh (dosenv_console_input_release does this).
void dosenv_key_forget();
