// SPDX-License-Identifier: ISC
// What tests of paging need of a tmux pane beyond TmuxTerminal: the pane
// resized, its input fed from a command as the terminal itself would feed
// it (a key held down, a key that never stops), what its programs write
// copied byte for byte, and its whole transcript (scrollback and screen)
// against what was on the screen at the moments the test looked: whether
// any row with text scrolled away before it was seen.
#pragma once

#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testkit {

// Resizes the pane (its window) to columns x rows; returns once its
// terminal has that size.
void resize_pane(TmuxTerminal &t, int columns, int rows);

// Feeds the pane's input from what a shell command writes, as if typed, as
// it comes; the command runs in the background until it ends, or until the
// feed is stopped (its output then goes nowhere: a command that should end
// with it stops when a write fails).
void feed_pane_from(TmuxTerminal &t, const std::string &command);
void stop_feeding_pane(TmuxTerminal &t);

// A key held down from now on, as a terminal repeats it (a space every
// 35 ms), until enough() holds (asked between looks at the pane: a program
// whose waits the key keeps ending never waits long enough to be seen
// waiting); whether it came while the key was still down (60 s at most).
// The key is let go afterwards.
testing::AssertionResult turns_pages_while_a_key_is_held(TmuxTerminal &t,
                                                         const std::function<bool()> &enough);

// A key that never stops coming from now on (one every 5 ms, as a stuck
// key or a program writing into the terminal sends it): whether the
// program ended with status while it kept coming (60 s at most).
testing::AssertionResult ends_while_a_key_never_stops(TmuxTerminal &t, int status);

// Copies everything that the pane's programs write from now on into file.
void copy_pane_output(TmuxTerminal &t, const std::string &file);

// Each row of the pane by its place in the whole transcript (tmux keeps
// the rows that scroll away, and those a clear pushes off, in its history;
// the transcript must stay within its limit of 2000 rows).
class SeenRows {
  public:
    explicit SeenRows(TmuxTerminal &t) : t_(t) {}
    // Notes the screen as it is now.
    void look();
    // The place in the transcript of the row the cursor is on now.
    long cursor_place();
    // Every row of the transcript from place from on that holds text which
    // was never on the screen at a look, as "row N: text"; empty when each
    // was seen.
    std::vector<std::string> unseen(long from = 0);
    // The number of looks.
    int looks() const { return looks_; }

  private:
    TmuxTerminal &t_;
    std::map<long, std::set<std::string>> seen_;
    int looks_ = 0;
};

} // namespace testkit
