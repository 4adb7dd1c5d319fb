// SPDX-License-Identifier: ISC
// The last check of standard output: a report that did not reach its reader
// fails the run with one line on standard error, and one that did says
// nothing. Each case runs in a child whose standard error the test reads.
#include "dosenv_output.h"

#include "dosenv_descriptors.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Standard output becomes a pipe whose reader is there, or gone.
void output_to_pipe(bool reader_gone) {
    int fds[2];
    if (pipe(fds) != 0)
        std::_Exit(99);
    if (reader_gone)
        close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
}

// Exit status 0 when the check passed.
[[noreturn]] void print_and_finish() {
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("a page\n");
    dosenv_output_note();
    std::_Exit(dosenv_output_finish("prog") ? 0 : 1);
}

TEST(OutputFinish, AReportThatReachedItsReaderSaysNothing) {
    EXPECT_EXIT((output_to_pipe(false), print_and_finish()), testing::ExitedWithCode(0), "^$");
}

TEST(OutputFinish, AReaderGoneIsAFailureWithItsCause) {
    EXPECT_EXIT((output_to_pipe(true), print_and_finish()), testing::ExitedWithCode(1),
                "^prog: cannot write the report: Broken pipe\n$");
}

TEST(OutputFinish, AStandardOutputClosedAtStartReachedNobody) {
    auto closed_at_start = [] {
        close(STDOUT_FILENO);
        dosenv_open_standard_descriptors(); // now /dev/null, where every write succeeds
        print_and_finish();
    };
    EXPECT_EXIT(closed_at_start(), testing::ExitedWithCode(1),
                "^prog: cannot write the report: Bad file descriptor\n$");
}

TEST(OutputWritten, TellsTheSameAndSaysNothing) {
    auto check_quietly = [] {
        std::signal(SIGPIPE, SIG_IGN);
        output_to_pipe(true);
        std::printf("a page\n");
        std::_Exit(dosenv_output_written() ? 0 : 1);
    };
    EXPECT_EXIT(check_quietly(), testing::ExitedWithCode(1), "^$");
}

} // namespace
