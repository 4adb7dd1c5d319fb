// SPDX-License-Identifier: ISC
// A pseudo-terminal in the test's own process, for the terminal code that
// the programs link: the slave side is the program's terminal, the master
// side is the user at it.
#pragma once

#include <string>
#include <termios.h>

namespace testkit {

// Opens a new pair, neither side as the controlling terminal; false when it
// cannot be had.
bool open_pty_pair(int *master, int *slave);

// Waits (at most 10 s) until the slave side has count bytes to read, so
// that what the user typed has arrived.
void wait_until_readable(int slave, int count);

// What the program has written to its terminal so far, read from the master
// side: everything written before the call, nothing left behind.
std::string read_written(int master);

// Field by field, speeds included: the structure has padding, which a byte
// comparison would take into account.
bool same_terminal_settings(const termios &a, const termios &b);

} // namespace testkit
