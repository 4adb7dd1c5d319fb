// SPDX-License-Identifier: ISC
// For tests and fuzz targets only: FAULTS' terminal (terminal.h) on a
// terminal of the test's choosing.
#pragma once

// Reads keys from this terminal (one side of a pseudo-terminal) instead of
// the standard one, starting afresh.
bool term_attach(int fd);
// Restores the terminal and forgets it: from now on there is none, and
// nothing waits.
void term_detach();
