// SPDX-License-Identifier: ISC
// The fixture of the tests of the line that says why a run failed: each
// failing command line is run twice, with standard error alone on a
// terminal (the fixed message on standard output, the reason on the
// terminal's first row and nothing after it) and with standard error to a
// pipe (the same output and exit status, nothing added). The scratch folder
// is open to the ordinary user that some cases run as.
#pragma once

#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testkit {

struct ExpectedFailure {
    std::string out;    // standard output, in both runs
    int exit_code;      // in both runs
    std::string reason; // the line added on a terminal's standard error
};

class ReasonTest : public testing::Test {
  protected:
    ReasonTest();
    // Skips a case that cannot be run here: one as the ordinary user where
    // there is none to be had, one whose expectation names the
    // configuration directory ($C) where the machine's cannot be hidden.
    // The caller returns when IsSkipped().
    void skip_unless_runnable(bool as_ordinary_user, const ExpectedFailure &expected);
    // $D stands for the scratch folder, $C for the configuration directory.
    std::string expand(const std::string &s) const;
    // argv, as the ordinary user when asked.
    std::vector<std::string> command_line(const std::vector<std::string> &argv,
                                          bool as_ordinary_user) const;

    // The two runs of argv in cwd; expected is expanded.
    void expect_told_on_a_terminal(const std::vector<std::string> &argv, const std::string &cwd,
                                   const ExpectedFailure &expected) const;
    void expect_nothing_added_in_a_pipe(const std::vector<std::string> &argv,
                                        const std::string &cwd,
                                        const ExpectedFailure &expected) const;

    ScratchDir dir;
};

} // namespace testkit
