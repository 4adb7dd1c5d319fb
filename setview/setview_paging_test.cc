// SPDX-License-Identifier: ISC
// The paged printer at a real terminal: a wait (with no prompt and no echo)
// before every 24th message, one keystroke per wait whatever bytes the key
// sends, and the terminal's settings as they were after the run, also when
// the program is interrupted during a wait.
#include "test/installation_fixture.h"
#include "testkit/ending_signals.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/key_wait.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

// setview's installation ("inst/", with setview linked into it, and
// "work/"), here run at a terminal.
class Paging : public setview_test::Installation {
  protected:
    void SetUp() override {
        Installation::SetUp();
        // 53 messages of the fixed part, then 4 for each of five fonts: the
        // 72nd message is the fifth font's ShortName.
        Description d = testkit::ini::describe(Kind::SingleUser);
        for (int i = 1; i <= 5; ++i)
            d.fonts.push_back({static_cast<std::uint16_t>(i), "Font0" + std::to_string(i),
                               "SHORT0" + std::to_string(i), 0});
        put("work/f.ini", d);
        put("inst/BRSINGLE.INI", d);
    }
    testkit::TerminalOptions options() { return {.cwd = dir.at("work")}; }
};

TEST_F(Paging, WaitsBeforeEveryTwentyFourthMessage) {
    testkit::TmuxTerminal t({program, "f.ini"}, options());
    // Messages 1 to 23 at once; the 24th (MoneyDecimalPlaces) waits.
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:"));
    EXPECT_FALSE(t.shows("MoneyDecimalPlaces")) << t.screen();
    EXPECT_TRUE(t.running());

    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:"));
    EXPECT_TRUE(t.shows("MoneyDecimalPlaces:  2"));
    EXPECT_FALSE(t.shows("StartingWindow")) << "the 48th waits\n" << t.screen();
    EXPECT_FALSE(t.shows("beforex")) << "the key was echoed\n" << t.screen();

    // An arrow key sends three bytes and is one keystroke: the wait before
    // the 72nd message still holds.
    t.press("Up");
    ASSERT_TRUE(testkit::waits_showing(t, "FontName:    Font05"));
    EXPECT_TRUE(t.shows("StartingWindow:    0 (Draw)"));
    EXPECT_FALSE(t.shows("SHORT05")) << t.screen();

    t.press("F5");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.shows("CloseIniFile() -> 0.")) << t.screen();
    EXPECT_FALSE(t.settings_before().empty());
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

TEST_F(Paging, UsageTextCountsTowardsThePage) {
    testkit::TmuxTerminal t({program}, options());
    // Six usage messages first: the wait comes before DecimalSeparator, then
    // before the StandardDictionary's File line.
    ASSERT_TRUE(testkit::waits_showing(t, "MoneyInfo"));
    EXPECT_FALSE(t.shows("DecimalSeparator")) << t.screen();
    t.press("Escape");
    ASSERT_TRUE(testkit::waits_showing(t, "StandardDictionary:\n"));
    EXPECT_FALSE(t.shows("AMERICAN.DIC")) << t.screen();
    t.type("é");
    ASSERT_TRUE(testkit::waits_showing(t, "AMERICAN.DIC"));
    EXPECT_TRUE(t.running()) << "the second byte of the character was taken as a key";
    t.press("Enter");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

// A paste far larger than the terminal's input buffer turns one page: what
// came with the key and behind it is dropped. The build that runs drops
// until a second of quiet, half a minute at most: on a busy machine the
// terminal may pass the paste on with gaps longer than the programs' 100 ms.
TEST_F(Paging, ALargePasteTurnsOnePage) {
    use_build(SETVIEW_BURST_EXE);
    testkit::TmuxTerminal t({program, "f.ini"}, options());
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:"));
    std::string paste;
    while (paste.size() < 24 * 1024)
        paste += "pasted text, line after line, far more than one key\n";
    t.paste(paste);
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:"));
    EXPECT_FALSE(t.shows("StartingWindow")) << "the 48th waits\n" << t.screen();
    EXPECT_FALSE(t.shows("pasted")) << t.screen();
    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "FontName:    Font05"));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

// Output into a file or a pipe: nobody sees the pages, so nothing waits.
// Under a pager that puts the terminal in its own mode while setview runs,
// the pager gets every key and the terminal ends as it was.
TEST_F(Paging, RedirectedOutputRunsThroughWithNoKey) {
    testkit::TmuxTerminal t({"/bin/sh", "-c", "exec \"$0\" -info f.ini > out.txt", program},
                            options());
    EXPECT_EQ(t.wait_exit(), 0);
    auto piped = testkit::run(program, {"-info", "f.ini"}, {.cwd = dir.at("work")});
    EXPECT_EQ(testkit::read_file(dir.at("work/out.txt")), piped.out);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

TEST_F(Paging, UnderAPagerTheTerminalIsLeftAsItWas) {
    testkit::TerminalOptions o = options();
    o.env = {"LESS=", "LESSHISTFILE=-"};
    testkit::TmuxTerminal t({"/bin/sh", "-c", "\"$0\" -info f.ini | /usr/bin/less", program}, o);
    ASSERT_TRUE(t.wait_for_text("SymbolPlacement:")) << t.screen();
    t.press("Space");
    ASSERT_TRUE(t.wait_for_text("StartingWindow:")) << t.screen();
    t.type("G");
    ASSERT_TRUE(t.wait_for_text("CloseIniFile() -> 0.")) << t.screen();
    t.type("q");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

struct StopCase {
    std::string name;
    std::function<void(testkit::TmuxTerminal &)> stop;
    int exit_status;
    // Ctrl-C interrupts the whole foreground job. A non-interactive shell
    // whose job dies of it would die too, and take the terminal driver's
    // record of the run with it: a shell that traps it runs the program and
    // reports how it ended.
    bool in_shell;
    friend void PrintTo(const StopCase &x, std::ostream *os) { *os << x.name; }
};

class Interrupted : public Paging, public testing::WithParamInterface<StopCase> {};

TEST_P(Interrupted, DuringAWaitTheTerminalIsRestored) {
    std::vector<std::string> argv = {program, "f.ini"};
    if (GetParam().in_shell)
        argv = {"/bin/sh", "-c", "trap : INT; \"$0\" f.ini", program};
    testkit::TmuxTerminal t(argv, options());
    ASSERT_TRUE(t.wait_for_key_wait(GetParam().in_shell ? testkit::child_of(t.started_pid()) : 0))
        << t.screen();
    EXPECT_TRUE(t.shows("SymbolPlacement:")) << t.screen();
    GetParam().stop(t);
    EXPECT_EQ(t.wait_exit(), GetParam().exit_status);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

// Ctrl-C typed, and every signal that ends a program sent to setview alone.
std::vector<StopCase> stop_cases() {
    std::vector<StopCase> cases = {
        {"ctrl_c", [](auto &terminal) { terminal.press("C-c"); }, 128 + SIGINT, true}};
    for (int signo : testkit::ending_signals)
        cases.push_back({testkit::signal_case_name(signo),
                         [signo](auto &terminal) { terminal.signal_program(signo); }, 128 + signo,
                         false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Setview, Interrupted, testing::ValuesIn(stop_cases()),
                         [](const auto &p) { return p.param.name; });

// Ctrl-Z during a wait, from a job-control shell that then waits for a line
// before it brings setview back with fg: stopped, the terminal is as it was;
// resumed, the wait takes up again in its own mode, and a key ends it.
TEST_F(Paging, CtrlZDuringAWaitRestoresTheTerminalAndFgTakesTheWaitUp) {
    testkit::TmuxTerminal t(
        {"/bin/bash", "-c", "set -m; \"$0\" f.ini; echo suspended; read -r line; fg", program},
        options());
    const int shell = t.started_pid();
    const int pid = testkit::child_of(shell);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:", pid));
    std::string tty = t.pane_flag("pane_tty");
    std::string during = testkit::run("/bin/stty", {"-g", "-F", tty}).out;
    EXPECT_NE(during, t.settings_before() + "\n") << "the wait's own mode";

    t.press("C-z");
    ASSERT_TRUE(testkit::wait_for_state(pid, 'T'));
    EXPECT_EQ(testkit::run("/bin/stty", {"-g", "-F", tty}).out, t.settings_before() + "\n")
        << "settings while stopped";

    // The line goes to the shell, once it reads one, which then brings
    // setview back.
    ASSERT_TRUE(testkit::wait_for_terminal_wait({shell}, testkit::TerminalWait::for_key));
    t.type("go");
    t.press("Enter");
    t.input_taken_elsewhere();
    ASSERT_TRUE(t.wait_for_key_wait(pid)) << t.screen();
    EXPECT_EQ(testkit::run("/bin/stty", {"-g", "-F", tty}).out, during) << "resumed";
    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:", pid));
    EXPECT_FALSE(t.shows("StartingWindow")) << "one key, one page\n" << t.screen();
    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "FontName:    Font05", pid));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

} // namespace
