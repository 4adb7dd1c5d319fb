// SPDX-License-Identifier: ISC
// Test-only fixtures shared by FAULTS' tests: a catalogue with the texts the
// pager uses, report lines, and the expected text of a whole screen.
#pragma once

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace faults_test {

inline const std::string prompt = "Press any key to continue";
inline const std::string heading = "The following errors occurred:";

// A catalogue of the given number of lines: filler, with the prompt (39), the
// open-failure text (40), the two heading labels (41, 42) and the heading of
// the ordinary mode (52).
std::string catalogue(int lines = 60);

// The same catalogue with each of the five texts followed by " (whose)",
// so that a page tells whose texts it shows.
std::string catalogue_tagged(const std::string &whose);

// Runs faults (run) times over while change(true), change(false), ...
// keeps changing its catalogue between two, and judges each run's output:
// every run must show what one of the two catalogues gives alone (run once
// after change(true) and once after change(false)), with exit status 0.
testing::AssertionResult pages_of_one_catalogue(const std::function<void(bool)> &change,
                                                const std::function<testkit::RunResult()> &run,
                                                int times);

// Calls step(true), step(false), step(true) ... on a thread of its own, as
// fast as it goes, until destroyed: a file changing while a program runs.
class KeepChanging {
  public:
    explicit KeepChanging(std::function<void(bool)> step);
    ~KeepChanging();
    KeepChanging(const KeepChanging &) = delete;
    KeepChanging &operator=(const KeepChanging &) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Report lines "line FIRST" .. "line LAST", each with CR LF.
std::string report_lines(int first, int last);

// A whole screen, of 25 rows unless told: the given (row, text) pairs,
// every other row blank.
using Rows = std::vector<std::pair<int, std::string>>;
std::string screen_of(const Rows &rows, int height = 25);
// Rows from first_row on, step apart, holding "line N" for N from
// first_line to last_line.
Rows lines_at(int first_row, int step, int first_line, int last_line);
// The rows of both.
Rows operator+(Rows a, const Rows &b);

// Whether the terminal shows exactly these rows now; on failure the message
// holds both screens. Asked once FAULTS waits or has ended, and the
// terminal has drawn what it wrote (wait_for_key_wait, wait_exit).
testing::AssertionResult screen_is(testkit::TmuxTerminal &t, const Rows &rows, int height = 25);

// Waits until FAULTS waits for a key: whether it does, still running, with
// exactly these rows on the screen.
testing::AssertionResult page_at_wait(testkit::TmuxTerminal &t, const Rows &rows, int height = 25);

// FAULTS in a tmux pane of its own, started from a scratch folder that
// holds a catalogue (init.err, catalogue() unless the test writes another)
// and the link "faults" to the build that runs (the fixture's own until a
// start names another), which finds the catalogue beside it.
class AtATerminal : public testing::Test {
  protected:
    explicit AtATerminal(std::string built);
    // The link to the fixture's build, or to built when given, started with
    // args; options.cwd is the folder unless set.
    testkit::TmuxTerminal &start(const std::vector<std::string> &args,
                                 testkit::TerminalOptions options = {},
                                 const std::string &built = "");
    // A command started as is (a shell that starts "./faults"), from the
    // folder unless options.cwd is set.
    testkit::TmuxTerminal &start_command(const std::vector<std::string> &argv,
                                         testkit::TerminalOptions options = {});
    // Ended with status, the terminal given back as it was found.
    void expect_exit(int status);

    testkit::ScratchDir dir_;
    std::unique_ptr<testkit::TmuxTerminal> t_;

  private:
    void link_to(const std::string &built);
    testkit::TmuxTerminal &launch(const std::vector<std::string> &argv,
                                  testkit::TerminalOptions options, const std::string &built);
    std::string built_;  // the fixture's own build
    std::string linked_; // the build the link leads to
};

} // namespace faults_test
