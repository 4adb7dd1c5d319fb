// SPDX-License-Identifier: ISC
// setview on screens of today's sizes, in tmux panes: no row with text
// scrolls away before it was seen, whatever the size, long paths, tabs and
// double-width text; pages that fit end where they always did; the prompt
// at a wait, gone once the key is pressed; q stops the report; a held key
// keeps paging and a key that never stops still lets the run end; the
// shell's prompt on a row of its own; TERM=dumb gets no sequence.
#include "test/installation_fixture.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_pane.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

const std::string more = "-- more: any key, q to stop --";

// The row above the prompt: the page's last.
std::string row_above_the_prompt(testkit::TmuxTerminal &t) {
    std::vector<std::string> rows = t.rows();
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i] == more)
            return rows[i - 1];
    return "(no prompt)";
}

class SetviewScreen : public setview_test::Installation {
  protected:
    void SetUp() override {
        Installation::SetUp();
        put("work/f.ini", report());
        put("work/small.ini", testkit::ini::describe(Kind::SingleUser));
    }

    // What makes rows hard to count: paths longer than a row, tabs,
    // double-width names (code page 932), and enough records for many
    // pages.
    static Description report() {
        Description d = testkit::ini::describe(Kind::SingleUser);
        d.code_page = 932;
        d.dirs[1] = "C:\\A\tB\tC\tD\tE\tF\tG\tH\tI\tJ";
        d.user_name = "\x93\xfa\x96\x7b\x8c\xea \x91\xbe\x98\x59"; // 日本語 太郎
        for (int i = 1; i <= 12; ++i)
            d.fonts.push_back(
                {static_cast<std::uint16_t>(i),
                 i % 3 == 0 ? std::string(59, 'N') : "\x93\xfa\x96\x7b Font " + std::to_string(i),
                 "F" + std::to_string(i), 0});
        for (int i = 1; i <= 3; ++i)
            d.other_apps.push_back(
                {"APP" + std::to_string(i), "C:\\" + std::string(120, static_cast<char>('a' + i))});
        return d;
    }

    testkit::TmuxTerminal &start(const std::vector<std::string> &args, int columns = 80,
                                 int rows = 25, const std::string &term = "xterm-256color") {
        testkit::TerminalOptions o{.columns = columns,
                                   .rows = rows,
                                   .term = term,
                                   .cwd = dir.at("work"),
                                   .env = {"LC_ALL=C.UTF-8"}};
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        t_ = std::make_unique<testkit::TmuxTerminal>(argv, o);
        return *t_;
    }

    void expect_exit(int status) { EXPECT_TRUE(testkit::ended_as_found(*t_, status)); }

    std::unique_ptr<testkit::TmuxTerminal> t_;
};

struct SizeCase {
    const char *name;
    int columns;
    int rows;
    friend void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }
};

class SetviewSizes : public SetviewScreen, public testing::WithParamInterface<SizeCase> {};

TEST_P(SetviewSizes, EveryRowIsSeenAtAWait) {
    auto &t = start({"-info", "f.ini"}, GetParam().columns, GetParam().rows);
    testkit::SeenRows seen(t);
    int waits = 0;
    for (; waits < 200 && t.wait_for_key_wait(); ++waits) {
        seen.look();
        EXPECT_NE(row_above_the_prompt(t), "(no prompt)") << "wait " << waits << t.screen();
        t.press("Enter");
    }
    expect_exit(0);
    seen.look(); // the last page stays on the screen
    std::vector<std::string> missed = seen.unseen();
    EXPECT_TRUE(missed.empty()) << "scrolled away unseen:\n" << testing::PrintToString(missed);
    EXPECT_GT(waits, 2);
}

INSTANTIATE_TEST_SUITE_P(Panes, SetviewSizes,
                         testing::Values(SizeCase{"40x10", 40, 10}, SizeCase{"80x24", 80, 24},
                                         SizeCase{"80x25", 80, 25}, SizeCase{"132x50", 132, 50}),
                         [](const auto &p) { return std::string(p.param.name); });

// Where the messages fit, the pages end where they always did: before the
// 24th message and every 24th after it, at 80x25 and on a larger screen;
// on a small one earlier.
TEST_F(SetviewScreen, PagesThatFitEndWhereTheyAlwaysDid) {
    for (auto [columns, rows] : {std::pair{80, 25}, std::pair{132, 50}}) {
        auto &t = start({"small.ini"}, columns, rows);
        ASSERT_TRUE(t.wait_for_key_wait());
        EXPECT_EQ(row_above_the_prompt(t), "      SymbolPlacement:     before") << t.screen();
        t.press("Enter");
        ASSERT_TRUE(t.wait_for_key_wait());
        EXPECT_EQ(row_above_the_prompt(t), "   HintBox:           Yes") << t.screen();
        t.press("Enter");
        expect_exit(0);
    }
    auto &t = start({"small.ini"}, 40, 10);
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_EQ(row_above_the_prompt(t), "   DosVersion:        3.30") << t.screen();
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
}

// The prompt shows on the row below the page's last message, in reverse
// video, and is gone once the key is pressed: the page reads as before.
// (Fifty rows hold both pages.)
TEST_F(SetviewScreen, APromptShowsDuringAWaitAndGoesAfterIt) {
    auto &t = start({"small.ini"}, 80, 50);
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_EQ(row_above_the_prompt(t), "      SymbolPlacement:     before") << t.screen();
    const std::string styled = t.tmux({"capture-pane", "-p", "-e", "-t", t.pane_flag("pane_id")});
    EXPECT_NE(styled.find("\033[7m" + more), std::string::npos) << styled;
    t.press("Enter");
    ASSERT_TRUE(t.wait_for_key_wait());
    std::string s = t.screen();
    EXPECT_NE(s.find("      SymbolPlacement:     before\n      MoneyDecimalPlaces:  2\n"),
              std::string::npos)
        << s;
    EXPECT_EQ(s.find(more), s.rfind(more)) << "one prompt at a time\n" << s;
    t.press("Enter");
    expect_exit(0);
    EXPECT_FALSE(t.shows(more)) << t.screen();
}

// A message that fills its row exactly leaves the cursor past the row's
// end; after the wait the next message still follows on the next row.
TEST_F(SetviewScreen, APageWhoseLastRowIsFullReadsAsBefore) {
    // "      SymbolPlacement:     before", the 23rd message, is 33 columns;
    // eighty rows hold both pages.
    auto &t = start({"small.ini"}, 33, 80);
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_EQ(row_above_the_prompt(t), "      SymbolPlacement:     before") << t.screen();
    t.press("Enter");
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_NE(t.screen().find("      SymbolPlacement:     before\n      MoneyDecimalPlaces:  2\n"),
              std::string::npos)
        << t.screen();
    t.press("Enter");
    expect_exit(0);
}

TEST_F(SetviewScreen, TheShellsPromptStartsOnARowOfItsOwn) {
    auto &t = start({"small.ini"}, 80, 50);
    ASSERT_TRUE(t.wait_for_key_wait());
    t.press("Enter");
    ASSERT_TRUE(t.wait_for_key_wait());
    t.press("Enter");
    expect_exit(0);
    auto [column, row] = t.cursor();
    EXPECT_EQ(column, 0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(t.rows()[static_cast<std::size_t>(row - 1)], "CloseIniFile() -> 0.");
}

struct StopCase {
    const char *name;
    std::vector<std::string> args;
    int status;         // the run's, as without the q
    std::string reason; // on standard error after it, when the run failed
    friend void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }
};

class SetviewStop : public SetviewScreen, public testing::WithParamInterface<StopCase> {};

// q at the first wait: nothing more is written, not even the close; the
// run still ends with its own status.
TEST_P(SetviewStop, AtTheFirstWaitWritesNothingMore) {
    auto &t = start(GetParam().args);
    ASSERT_TRUE(t.wait_for_key_wait());
    const std::string last = row_above_the_prompt(t);
    t.type(GetParam().name[0] == 'Q' ? "Q" : "q");
    expect_exit(GetParam().status);
    std::vector<std::string> rows = t.rows();
    auto [column, row] = t.cursor();
    EXPECT_EQ(column, 0) << "the shell's prompt on a row of its own";
    ASSERT_GT(row, 0);
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)],
              GetParam().reason.empty() ? last : GetParam().reason)
        << t.screen();
    EXPECT_TRUE(t.shows(last + "\n")) << t.screen();
    EXPECT_FALSE(t.shows("CloseIniFile")) << t.screen();
    EXPECT_FALSE(t.shows(more)) << t.screen();
}

std::vector<std::string> unknown_arguments() {
    std::vector<std::string> args{"nope.ini"};
    for (int i = 1; i <= 30; ++i)
        args.push_back("-x" + std::to_string(i));
    return args;
}

INSTANTIATE_TEST_SUITE_P(Keys, SetviewStop,
                         testing::Values(StopCase{"q", {"small.ini"}, 0, ""},
                                         StopCase{"Q", {"small.ini"}, 0, ""},
                                         StopCase{"q_in_a_run_that_fails", unknown_arguments(), 255,
                                                  "setview: nope.ini: No such file or directory"}),
                         [](const auto &p) { return std::string(p.param.name); });

// A signal that ends setview during a wait takes the prompt away with it:
// the shell's prompt follows on a row of its own, the terminal as it was.
TEST_F(SetviewScreen, ASignalDuringAWaitTakesThePromptAway) {
    auto &t = start({"small.ini"});
    ASSERT_TRUE(t.wait_for_key_wait());
    ASSERT_TRUE(t.shows(more));
    t.signal_program(SIGTERM);
    expect_exit(128 + SIGTERM);
    EXPECT_FALSE(t.shows(more)) << t.screen();
    EXPECT_EQ(t.cursor().first, 0);
}

// Keys that come from a file are not looked at: every byte, q too, turns
// the page.
TEST_F(SetviewScreen, AQFromAFileTurnsThePage) {
    testkit::ScratchDir keys;
    keys.write("keys", "qqqq");
    testkit::TerminalOptions o{.cwd = dir.at("work"), .env = {"LC_ALL=C.UTF-8"}};
    testkit::TmuxTerminal t(
        {"/bin/sh", "-c", "exec \"$0\" small.ini < \"$1\"", program, keys.at("keys")}, o);
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_TRUE(t.shows("CloseIniFile() -> 0.")) << t.screen();
    EXPECT_FALSE(t.shows(more)) << "no prompt when the keys are no terminal's";
}

// The highest font number on the screen.
int last_font_shown(testkit::TmuxTerminal &t) {
    int last = 0;
    for (const std::string &row : t.rows()) {
        std::size_t at = row.find(" BITFONT ");
        if (at != std::string::npos)
            last = std::max(last, std::stoi(row.substr(0, at)));
    }
    return last;
}

// A key held down repeats every 35 ms: the terminal is never quiet, yet the
// pages go on turning while it is held, one at each end of the drop's time.
// In the build that runs, only that limit ends a drop (it would wait half a
// minute for quiet): without the limit not one page would turn.
TEST_F(SetviewScreen, AKeyHeldDownKeepsPaging) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    for (int i = 1; i <= 250; ++i)
        d.fonts.push_back({static_cast<std::uint16_t>(i), "Font", "F", 0});
    put("work/many.ini", d);
    use_build(SETVIEW_HELD_KEY_EXE);
    auto &t = start({"many.ini"});
    ASSERT_TRUE(t.wait_for_key_wait());
    // Page 2 ends before the 48th message, in the fixed part; fonts show
    // from page 3 on.
    EXPECT_TRUE(testkit::turns_pages_while_a_key_is_held(t, [&] {
        return last_font_shown(t) >= 10;
    })) << "three pages";
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
}

// Input that never pauses still lets setview end; the build that runs ends
// a drop only at its limit, as above.
TEST_F(SetviewScreen, AKeyThatNeverStopsStillLetsTheRunEnd) {
    use_build(SETVIEW_HELD_KEY_EXE);
    auto &t = start({"-info", "f.ini"});
    ASSERT_TRUE(t.wait_for_key_wait());
    EXPECT_TRUE(testkit::ends_while_a_key_never_stops(t, 0));
}

// The size is taken when a page starts: a pane made smaller during a wait
// gets pages that fit it from the next one on.
TEST_F(SetviewScreen, AResizeDuringAWaitTakesEffectFromTheNextPage) {
    auto &t = start({"-info", "f.ini"});
    ASSERT_TRUE(t.wait_for_key_wait());
    testkit::resize_pane(t, 40, 10);
    testkit::SeenRows seen(t);
    const long from = seen.cursor_place();
    t.press("Enter");
    for (int waits = 0; waits < 3 && t.wait_for_key_wait(); ++waits) {
        seen.look();
        t.press("Enter");
    }
    ASSERT_TRUE(t.wait_for_key_wait());
    seen.look();
    std::vector<std::string> missed = seen.unseen(from);
    EXPECT_TRUE(missed.empty()) << "scrolled away unseen:\n" << testing::PrintToString(missed);
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
}

// Under TERM=dumb the waits are as they always were: no prompt, keys turn
// the pages, and not one escape byte reaches the terminal.
TEST_F(SetviewScreen, ADumbTerminalGetsNoPromptAndNoSequence) {
    testkit::TerminalOptions o{.term = "dumb", .cwd = dir.at("work"), .env = {"LC_ALL=C.UTF-8"}};
    t_ = std::make_unique<testkit::TmuxTerminal>(
        std::vector<std::string>{"/bin/sh", "-c", "read -r go; exec \"$0\" -info f.ini", program},
        o);
    auto &t = *t_;
    testkit::ScratchDir out;
    const std::string written = out.at("written");
    testkit::copy_pane_output(t, written);
    // The shell waits for its line, then starts setview with all it writes
    // copied.
    ASSERT_TRUE(t.wait_for_key_wait());
    t.type("go");
    t.press("Enter");
    int waits = 0;
    for (; waits < 20 && t.wait_for_key_wait(); ++waits) {
        EXPECT_FALSE(t.shows(more)) << t.screen();
        t.press("Enter");
    }
    expect_exit(0);
    EXPECT_GT(waits, 2);
    // The copy is made by a command of tmux's own, which may lag behind.
    EXPECT_TRUE(t.wait_for([&](const std::string &) {
        return testkit::read_file(written).find("CloseIniFile() -> 0.") != std::string::npos;
    }));
    EXPECT_EQ(testkit::read_file(written).find('\033'), std::string::npos)
        << testing::PrintToString(testkit::read_file(written));
}

} // namespace
