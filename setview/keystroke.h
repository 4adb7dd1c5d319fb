// SPDX-License-Identifier: ISC
// Waiting for one keystroke on standard input, without echo.
//
// At a terminal the keystroke is read in non-canonical mode, and a key that
// sends several bytes (an arrow, a function key, a character of several
// UTF-8 bytes) is one keystroke; what was typed or pasted behind it is
// dropped, so one key turns one page. The terminal's settings, saved at the
// first wait, are restored as soon as the key is read, and also when a
// signal ends or stops the program during a wait; Ctrl-C stays an interrupt.
// Without a terminal one byte is read, and at the end of the input there is
// nothing to wait for.
#pragma once

void WaitForKeystroke();
