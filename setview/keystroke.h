// SPDX-License-Identifier: ISC
// Waiting for one keystroke on standard input, without echo.
//
// At a terminal the keystroke is read in non-canonical mode, and a key that
// sends several bytes (an arrow, a function key, a character of several
// UTF-8 bytes) is one keystroke; what was typed or pasted behind it is
// dropped, for a quarter of a second at most, so one key (or one paste)
// turns one page and a key held down goes on turning pages. The terminal's
// settings, saved at the first wait, are restored as soon as the key is
// read, and also when a signal ends or stops the program during a wait;
// Ctrl-C stays an interrupt. Without a terminal one byte is read, and at
// the end of the input there is nothing to wait for.
#pragma once

// What the keystroke asks for: the next page, or no more of the report
// (q or Q typed at a terminal; a byte from a standard input that is not a
// terminal always turns the page).
enum class Keystroke { NextPage, Stop };

Keystroke WaitForKeystroke();
