// SPDX-License-Identifier: ISC
// The terminal driver itself: a program's screen, its keys, its exit status
// and the settings around it.
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

namespace {

TEST(TmuxTerminal, RunsAProgramAndReportsItsScreenAndStatus) {
    testkit::TmuxTerminal t(
        {"/bin/sh", "-c", "printf 'hello\\n'; read line; echo got:$line; exit 3"});
    // Typing starts only once the program has drawn its text and is about to read.
    ASSERT_TRUE(t.wait_for_text("hello"));
    t.type("abc");
    t.press("Enter");
    EXPECT_EQ(t.wait_exit(), 3);
    EXPECT_NE(t.screen().find("got:abc"), std::string::npos) << t.screen();
    EXPECT_FALSE(t.settings_before().empty());
    EXPECT_EQ(t.settings_before(), t.settings_after());
    // The default height; blank rows count too.
    EXPECT_EQ(t.rows().size(), 25u);
}

TEST(TmuxTerminal, ReportsAProgramEndedByCtrlC) {
    testkit::TmuxTerminal t({"/bin/sh", "-c", "echo ready; exec sleep 30"});
    ASSERT_TRUE(t.wait_for_text("ready"));
    t.press("C-c");
    // The interrupt also reaches the wrapper's shell, which traps it and lives on to record 130.
    EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
    EXPECT_EQ(t.settings_before(), t.settings_after());
}

TEST(TmuxTerminal, GivesTheProgramTheTermAskedFor) {
    testkit::TerminalOptions o;
    o.term = "xterm";
    testkit::TmuxTerminal t({"/bin/sh", "-c", "echo term=$TERM."}, o);
    EXPECT_EQ(t.wait_exit(), 0);
    // The full stop ends the name, so the default xterm-256color would not match.
    EXPECT_NE(t.screen().find("term=xterm."), std::string::npos) << t.screen();
}

TEST(TmuxTerminal, SeesAChangedTerminalAndASignal) {
    testkit::TmuxTerminal t({"/bin/sh", "-c", "stty -echo; echo ready; sleep 30"});
    ASSERT_TRUE(t.wait_for_text("ready"));
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    // The program dies with echo still off and nothing turns it back on, so the settings noted
    // afterwards differ.
    EXPECT_NE(t.settings_before(), t.settings_after());
}

} // namespace
