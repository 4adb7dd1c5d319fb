// SPDX-License-Identifier: ISC
// The program runner itself: a program that echoes a large input while it
// still reads it must not deadlock against the runner.
#include "testkit/process.h"

#include <gtest/gtest.h>

namespace {

TEST(Run, LargeInputEchoedWhileItIsRead) {
    std::string input(4 << 20, 'x');
    for (std::size_t i = 0; i < input.size(); i += 997)
        input[i] = static_cast<char>(i);
    testkit::RunOptions options;
    options.stdin_data = input;
    options.timeout_seconds = 30;
    auto r = testkit::run("/bin/cat", {}, options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out == input);
}

TEST(Run, ExitStatusSignalEnvironmentAndDirectory) {
    testkit::RunOptions options;
    options.cwd = "/";
    options.env_set = {"BRTOOLS_PROBE=here"};
    auto r = testkit::run("/bin/sh", {"-c", "echo $BRTOOLS_PROBE; pwd; exit 7"}, options);
    EXPECT_EQ(r.out, "here\n/\n");
    EXPECT_EQ(r.exit_code, 7);
    r = testkit::run("/bin/sh", {"-c", "kill -TERM $$"});
    EXPECT_EQ(r.term_signal, 15);
}

} // namespace
