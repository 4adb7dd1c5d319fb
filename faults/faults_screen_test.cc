// SPDX-License-Identifier: ISC
// FAULTS on screens of today's sizes, in tmux panes: no row with text
// scrolls away before it was seen, whatever the size, the lines' lengths
// and tabs; a page ends early, with its usual wait, before what would not
// fit, never after a file heading line that fits with its line; pages
// that fit are today's; a resize takes effect from the next page. A key
// held down keeps paging, a key that never stops still lets the run end,
// q stops, and a terminal without a clear operation gets no sequence.
#include "test/faults_test_fixtures.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/pty_run.h"
#include "testkit/tty/tmux_pane.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using faults_test::heading;
using faults_test::lines_at;
using faults_test::operator+; // NOLINT(misc-unused-using-decls): the pages' +, unseen by it
using faults_test::page_at_wait;
using faults_test::prompt;
using faults_test::report_lines;
using faults_test::Rows;
using faults_test::screen_is;

class FaultsScreen : public faults_test::AtATerminal {
  protected:
    FaultsScreen() : AtATerminal(FAULTS_EXE) {}

    // FAULTS with args in a pane of that size; built: another build of it.
    testkit::TmuxTerminal &start_in(const std::vector<std::string> &args, int columns, int rows,
                                    const std::string &built = "") {
        return start(args, {.columns = columns, .rows = rows}, built);
    }
};

// A report of what makes rows hard to count: lines longer than the screen
// and than one read, tabs that widen a line past 80 columns, file heading
// lines one after the other, a line of exactly 80 characters.
std::string hard_report() {
    std::string r;
    for (int copy = 1; copy <= 2; ++copy) {
        r += "->  1 QUARTER" + std::to_string(copy) + ".CHT\r\n";
        r += "  The chart data holds more series than a chart can show.\r\n";
        r += "  The legend does not fit and was left out.\r\n";
        r += "->  2 LOGO.PIC\r\n->  3 SALES.SHW\r\n-> 14 NOTES.TXT\r\n";
        r += "  A transition effect is not known; a cut is used (slide 3).\r\n";
        r += std::string(300, 'L') + "\r\n";
        r += "\tone\ttwo\tthree\tfour\tfive\tsix\tseven\teight\tnine\tten\r\n";
        r += std::string(80, '8') + "\r\n";
        r += report_lines(1, 12);
    }
    return r;
}

struct SizeCase {
    const char *name;
    int columns;
    int rows;
    const char *mode;
    friend void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }
};

class FaultsSizes : public FaultsScreen, public testing::WithParamInterface<SizeCase> {};

TEST_P(FaultsSizes, EveryRowIsSeenAtAWait) {
    dir_.write("r.err", hard_report());
    auto &t = start_in({"r.err", GetParam().mode}, GetParam().columns, GetParam().rows);
    testkit::SeenRows seen(t);
    for (int waits = 0; waits < 200 && t.wait_for_key_wait(); ++waits) {
        seen.look();
        t.press("Enter");
    }
    expect_exit(0);
    std::vector<std::string> missed = seen.unseen();
    EXPECT_TRUE(missed.empty()) << "scrolled away unseen:\n" << testing::PrintToString(missed);
    EXPECT_GT(seen.looks(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, FaultsSizes,
    testing::Values(SizeCase{"ordinary_40x10", 40, 10, "1"}, SizeCase{"slides_40x10", 40, 10, "0"},
                    SizeCase{"ordinary_80x24", 80, 24, "1"}, SizeCase{"slides_80x24", 80, 24, "0"},
                    SizeCase{"ordinary_80x25", 80, 25, "1"}, SizeCase{"slides_80x25", 80, 25, "0"},
                    SizeCase{"ordinary_132x50", 132, 50, "1"},
                    SizeCase{"slides_132x50", 132, 50, "0"}),
    [](const auto &p) { return std::string(p.param.name); });

// Ten rows: the heading, five lines and the prompt leave room for one
// more line, but not for a file heading line and its line; the page ends
// before the two, and the next page starts with them.
TEST_F(FaultsScreen, APageEndsBeforeAHeadingLineThatWouldNotFitWithItsLine) {
    dir_.write("r.err", report_lines(1, 5) + "->  7 F.PIC\r\n" + report_lines(6, 20));
    auto &t = start_in({"r.err", "1"}, 40, 10);
    ASSERT_TRUE(page_at_wait(t, Rows{{1, heading}, {9, prompt}} + lines_at(3, 1, 1, 5), 10))
        << "page 1";

    // The page starts with them; after eight rows of text the prompt's
    // blank row and its own scroll the leading blank row away.
    t.press("Enter");
    Rows page2 = {{0, "File number:  7      File name: F.PIC"}, {1, "line 6"}, {9, prompt}};
    ASSERT_TRUE(page_at_wait(t, page2 + lines_at(2, 1, 7, 12), 10)) << "page 2";

    t.press("Enter");
    ASSERT_TRUE(page_at_wait(t, Rows{{9, prompt}} + lines_at(0, 1, 13, 20), 10))
        << "page 3, and the last prompt";
    t.press("Enter");
    expect_exit(0);
}

// On a screen larger than the DOS screen, the pages are those of 80x25:
// the extra rows stay unused.
TEST_F(FaultsScreen, PagesThatFitAreTodaysOnALargerScreen) {
    dir_.write("r.err", report_lines(1, 45));
    auto &t = start_in({"r.err", "1"}, 132, 50);
    ASSERT_TRUE(page_at_wait(t, Rows{{1, heading}, {24, prompt}} + lines_at(3, 1, 1, 20), 50))
        << "page 1";
    t.press("Enter");
    ASSERT_TRUE(page_at_wait(t, Rows{{22, prompt}} + lines_at(1, 1, 21, 40), 50)) << "page 2";
    t.press("Enter");
    ASSERT_TRUE(t.wait_for_key_wait());
    t.press("Enter");
    expect_exit(0);
}

// The size is taken when a page starts: a pane made smaller during a wait
// gets pages that fit it from the next one on.
TEST_F(FaultsScreen, AResizeDuringAWaitTakesEffectFromTheNextPage) {
    dir_.write("r.err", report_lines(1, 45));
    auto &t = start_in({"r.err", "1"}, 80, 25);
    ASSERT_TRUE(t.wait_for_key_wait());
    testkit::resize_pane(t, 40, 10);
    t.press("Enter");
    EXPECT_TRUE(page_at_wait(t, Rows{{9, prompt}} + lines_at(0, 1, 21, 28), 10))
        << "page 2 fits the smaller pane";
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
}

class FaultsStop : public FaultsScreen, public testing::WithParamInterface<const char *> {};

// q at a page's wait ends FAULTS as its last page does: the screen cleared,
// exit status 0, the terminal as it was.
TEST_P(FaultsStop, AtTheFirstWaitEndsTheShowing) {
    dir_.write("r.err", report_lines(1, 45));
    auto &t = start_in({"r.err", "1"}, 80, 25);
    ASSERT_TRUE(t.wait_for_key_wait());
    t.type(GetParam());
    expect_exit(0);
    EXPECT_TRUE(screen_is(t, {}, 25)) << "cleared";
    EXPECT_EQ(t.cursor(), std::make_pair(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Keys, FaultsStop, testing::Values("q", "Q"),
                         [](const auto &p) { return std::string(p.param) == "q" ? "q" : "Q"; });

// The wait of a catalogue that fails is not a page: q ends it as any key.
TEST_F(FaultsScreen, QAtTheCatalogueFailureIsAnyKey) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    unlink(dir_.at("init.err").c_str());
    dir_.write("r.err", report_lines(1, 3));
    auto &t = start_in({"r.err", "1"}, 80, 25);
    ASSERT_TRUE(testkit::waits_showing(t, "'init.err' not found"));
    t.type("q");
    expect_exit(1);
}

// The first line on the screen: which page FAULTS shows (20 lines a page).
int first_line_shown(testkit::TmuxTerminal &t) {
    for (const std::string &row : t.rows())
        if (row.rfind("line ", 0) == 0)
            return std::stoi(row.substr(5));
    return 0;
}

// A key held down repeats every 35 ms: the terminal is never quiet, yet the
// pages go on turning while it is held, one at each end of the drop's time.
// In the build that runs, only that limit ends a drop (it would wait half a
// minute for quiet): without the limit not one page would turn.
TEST_F(FaultsScreen, AKeyHeldDownKeepsPaging) {
    dir_.write("r.err", report_lines(1, 400));
    auto &t = start_in({"r.err", "1"}, 80, 25, FAULTS_HELD_KEY_EXE);
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_TRUE(testkit::turns_pages_while_a_key_is_held(t, [&] {
        return first_line_shown(t) >= 61;
    })) << "three pages";
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
}

// Input that never pauses still lets FAULTS end; the build that runs ends
// a drop only at its limit, as above.
TEST_F(FaultsScreen, AKeyThatNeverStopsStillLetsTheRunEnd) {
    dir_.write("r.err", report_lines(1, 100));
    auto &t = start_in({"r.err", "1"}, 80, 25, FAULTS_HELD_KEY_EXE);
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_TRUE(testkit::ends_while_a_key_never_stops(t, 0));
}

struct DumbCase {
    const char *name;
    std::vector<std::string> env_set;
    std::vector<std::string> env_unset;
    friend void PrintTo(const DumbCase &c, std::ostream *os) { *os << c.name; }
};

class FaultsWithoutSequences : public FaultsScreen, public testing::WithParamInterface<DumbCase> {};

// A terminal whose description has no clear operation gets no sequence: a
// clear is one line end.
TEST_P(FaultsWithoutSequences, EachClearIsALineEnd) {
    dir_.write("r.err", report_lines(1, 3));
    testkit::RunOptions o{
        .cwd = dir_.path(), .env_set = GetParam().env_set, .env_unset = GetParam().env_unset};
    auto shown = testkit::run_on_terminal(dir_.at("faults"), {"r.err", "1"}, o);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.out, "\n\n" + heading + "\n\n" + report_lines(1, 3) + "\n" + prompt + "\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, FaultsWithoutSequences,
                         testing::Values(DumbCase{"dumb", {"TERM=dumb"}, {}},
                                         DumbCase{"unset", {}, {"TERM"}},
                                         DumbCase{"unknown", {"TERM=no-such-terminal"}, {}}),
                         [](const auto &p) { return std::string(p.param.name); });

// Under TERM=dumb keys still turn the pages; no mouse reporting, no keypad
// mode, not one escape byte reaches the terminal.
TEST_F(FaultsScreen, ADumbTerminalStillPagesWithKeys) {
    dir_.write("r.err", report_lines(1, 25));
    const testkit::TerminalOptions dumb{.term = "dumb"};
    auto &t = start_command({"/bin/sh", "-c", "read -r go; exec ./faults r.err 1"}, dumb);
    const std::string written = dir_.at("written");
    testkit::copy_pane_output(t, written);
    // The shell waits for its line, then starts FAULTS with all it writes
    // copied.
    ASSERT_TRUE(t.wait_for_key_wait());
    t.type("go");
    t.press("Enter");
    ASSERT_TRUE(testkit::waits_showing(t, "line 20\n\n" + prompt));
    EXPECT_EQ(t.pane_flag("mouse_any_flag"), "0");
    t.press("Enter");
    ASSERT_TRUE(testkit::waits_showing(t, "line 25"));
    t.press("Enter");
    expect_exit(0);
    // The copy is made by a command of tmux's own, which may lag behind.
    EXPECT_TRUE(t.wait_for([&](const std::string &) {
        return testkit::read_file(written).find("line 25") != std::string::npos;
    }));
    EXPECT_EQ(testkit::read_file(written).find('\033'), std::string::npos)
        << testing::PrintToString(testkit::read_file(written));
}

} // namespace
