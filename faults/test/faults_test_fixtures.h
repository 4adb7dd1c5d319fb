// SPDX-License-Identifier: ISC
// Test-only fixtures shared by FAULTS' tests: a catalogue with the texts the
// pager uses, report lines, and the expected text of a whole screen.
#pragma once

#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace faults_test {

inline const std::string prompt = "Press any key to continue";
inline const std::string heading = "The following errors occurred:";

// A catalogue of the given number of lines: filler, with the prompt (39), the
// open-failure text (40), the two heading labels (41, 42) and the heading of
// the ordinary mode (52).
std::string catalogue(int lines = 60);

// Report lines "line FIRST" .. "line LAST", each with CR LF.
std::string report_lines(int first, int last);

// A whole screen, of 25 rows unless told: the given (row, text) pairs,
// every other row blank.
using Rows = std::vector<std::pair<int, std::string>>;
std::string screen_of(const Rows &rows, int height = 25);

// Waits until the terminal shows exactly these rows; on failure the message
// holds both screens.
testing::AssertionResult screen_becomes(testkit::TmuxTerminal &t, const Rows &rows,
                                        int height = 25);

} // namespace faults_test
