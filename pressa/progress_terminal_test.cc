// SPDX-License-Identifier: ISC
// The progress line of long runs: shown on a terminal's standard error after
// a second, erased at the end, and never written anywhere else.
#include "testkit/ending_signals.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

// A pipe that delivers 100 kB every tenth of a second for three seconds: the
// run lasts long enough for the line, and the input's size is not known.
std::string slow_pipe_into(const std::string &program, const std::string &out) {
    return "for i in $(seq 30); do head -c 100000 /dev/zero; sleep 0.1; done | '" + program +
           "' /dev/stdin '" + out + "'";
}

TEST(ProgressLine, ShownOnATerminalAfterASecondAndErasedAtTheEnd) {
    testkit::ScratchDir dir;
    testkit::TmuxTerminal t({"/bin/sh", "-c", slow_pipe_into(pressa, dir.at("out.prs"))});
    ASSERT_TRUE(t.wait_for_text(" MiB, ratio 0.0", 15)) << t.screen();
    EXPECT_EQ(t.rows()[0].rfind("pressa: ", 0), 0u) << t.screen();
    EXPECT_NE(t.screen().find("/s"), std::string::npos) << t.screen();
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.screen().find("pressa:"), std::string::npos) << "the line stays:\n" << t.screen();
    EXPECT_EQ(t.cursor().first, 0);
}

TEST(ProgressLine, ShowsTheShareOfAnInputOfKnownSize) {
    // A sparse file of zeros reads fast but takes seconds to code.
    testkit::ScratchDir dir;
    std::string big = dir.at("big");
    ASSERT_EQ(truncate(dir.write("big", "").c_str(), 8LL << 30), 0);
    testkit::TmuxTerminal t({pressa, big, dir.at("big.prs")});
    ASSERT_TRUE(t.wait_for_text(" of 8.00 GiB (", 15)) << t.screen();
    EXPECT_NE(t.screen().find("%), ratio 0.0"), std::string::npos) << t.screen();
    t.signal_program(SIGINT);
    t.wait_exit(20);
}

TEST(ProgressLine, CutToANarrowTerminalSoThatItNeverWraps) {
    // At 30 columns the whole line ("pressa: 1.43 MiB, ratio 0.001, ...")
    // would wrap onto a second row, and every redraw after it.
    testkit::ScratchDir dir;
    testkit::TmuxTerminal t({"/bin/sh", "-c", slow_pipe_into(pressa, dir.at("out.prs"))},
                            {.columns = 30});
    ASSERT_TRUE(t.wait_for_text(" MiB, ratio", 15)) << t.screen();
    ASSERT_TRUE(t.wait_for_text(" MiB, ratio 0.0", 5)) << t.screen(); // redrawn since
    auto rows = t.rows();
    EXPECT_EQ(rows[0].rfind("pressa: ", 0), 0u) << t.screen();
    EXPECT_LE(rows[0].size(), 29u) << t.screen();
    EXPECT_EQ(rows[1], "") << t.screen();
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.screen().find("pressa:"), std::string::npos) << "the line stays:\n" << t.screen();
}

class ProgressLineAtASignal : public testing::TestWithParam<int> {};

TEST_P(ProgressLineAtASignal, IsErasedWithTheUnfinishedOutput) {
    testkit::ScratchDir dir;
    std::string big = dir.at("big");
    ASSERT_EQ(truncate(dir.write("big", "").c_str(), 8LL << 30), 0);
    // In the scratch folder: a core file that a signal may leave goes with it.
    testkit::TmuxTerminal t({pressa, big, dir.at("big.prs")}, {.cwd = dir.path()});
    ASSERT_TRUE(t.wait_for_text(" of 8.00 GiB (", 15)) << t.screen();
    t.signal_program(GetParam());
    EXPECT_EQ(t.wait_exit(20), 128 + GetParam());
    EXPECT_EQ(t.screen().find("pressa:"), std::string::npos) << "the line stays:\n" << t.screen();
    EXPECT_EQ(t.cursor().first, 0);
    EXPECT_FALSE(testkit::file_exists(dir.at("big.prs")));
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, ProgressLineAtASignal,
                         testing::ValuesIn(testkit::ending_signals),
                         [](const auto &p) { return testkit::signal_case_name(p.param); });

TEST(ProgressLine, UnpressaShowsItToo) {
    testkit::ScratchDir dir;
    std::string zeros(3000000, '\0');
    dir.write("z", zeros);
    ASSERT_EQ(testkit::run(pressa, {dir.at("z"), dir.at("z.prs")}).exit_code, 0);
    // The stream, a few bytes every tenth of a second.
    std::string size = std::to_string(testkit::read_file(dir.at("z.prs")).size());
    std::string command = "i=0; while [ $i -lt " + size + " ]; do dd if='" + dir.at("z.prs") +
                          "' bs=1 skip=$i count=100 status=none; i=$((i + 100)); sleep 0.1; "
                          "done | '" +
                          unpressa + "' /dev/stdin '" + dir.at("back") + "'";
    testkit::TmuxTerminal t({"/bin/sh", "-c", command});
    ASSERT_TRUE(t.wait_for_text("unpressa: ", 15)) << t.screen();
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.screen().find("unpressa:"), std::string::npos) << t.screen();
    EXPECT_EQ(testkit::read_file(dir.at("back")), zeros);
}

TEST(ProgressLine, NothingWhenStandardErrorIsNotATerminal) {
    testkit::ScratchDir dir;
    auto r = testkit::run("/bin/sh", {"-c", slow_pipe_into(pressa, dir.at("out.prs"))});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

} // namespace
