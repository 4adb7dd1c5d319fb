// SPDX-License-Identifier: ISC
// setview.exe at a console, against the Windows build under wine: in a tmux
// pane (wine's console on a pseudo-terminal, whose keys come as console
// input records with their scan codes) each page, its prompt row with it,
// is the Linux build's page in the same pane at 80x25; any key turns it, q
// or Q stops; Ctrl-C at a wait ends the run with the console's modes as
// they were; with standard output a file or a pipe nothing waits and the
// bytes are the Linux build's.
//
// What the console shows is the sign of what setview has done: it draws
// its prompt once it waits for the key, so a page shown whole with its
// prompt is a page whose wait can take the next key.
#include "testkit/ini/ini_fixture.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/wine_console.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

const std::string setview_exe = SETVIEW_EXE;

// What a run shows at a terminal: the screen at each wait, the screen
// after it ended, its exit status.
struct Shown {
    std::vector<std::string> waits;
    std::string end;
    int status = -1;
};

// What the console must show as a terminal does: a code page's letters
// and box glyphs, tabs, paths longer than a row, and records for many
// pages.
Description report() {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.code_page = 850;
    d.dirs[1] = "C:\\A\tB\tC\tD\tE\tF\tG\tH\tI\tJ";
    d.user_name = "Ren\x82 M\x81ller \xC9\xCD\xBB";
    d.company_name = std::string(59, 'C');
    for (int i = 1; i <= 12; ++i)
        d.fonts.push_back({static_cast<std::uint16_t>(i),
                           i % 3 == 0 ? std::string(59, 'N') : "Caf\x82 Font " + std::to_string(i),
                           "F" + std::to_string(i), 0});
    for (int i = 1; i <= 3; ++i)
        d.other_apps.push_back(
            {"APP" + std::to_string(i), "C:\\" + std::string(120, static_cast<char>('a' + i))});
    return d;
}

class SetviewWineConsole : public testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::against_windows_build())
            GTEST_SKIP() << "a test of the Windows build: scripts/check-windows runs it";
        for (const char *side : {"linux", "windows"}) {
            std::string s = side;
            dir_.mkdir(s);
            dir_.mkdir(s + "/inst");
            dir_.mkdir(s + "/work");
            testkit::ini::write(dir_.at(s + "/work/f.ini"), report());
            testkit::ini::write(dir_.at(s + "/work/small.ini"),
                                testkit::ini::describe(Kind::SingleUser));
        }
        ASSERT_EQ(symlink(setview_exe.c_str(), dir_.at("linux/inst/setview").c_str()), 0);
        testkit::install_program(setview_exe, dir_.at("windows/inst/setview"));
    }

    std::string dir(const std::string &name) const { return dir_.at(name); }
    std::string exe() const { return dir_.at("windows/inst/setview.exe"); }

    testkit::TerminalOptions at(const std::string &side) const {
        return {
            .columns = 80, .rows = 25, .cwd = dir_.at(side + "/work"), .env = {"LC_ALL=C.UTF-8"}};
    }

    std::vector<std::string> command(const std::string &side,
                                     const std::vector<std::string> &args) const {
        std::vector<std::string> argv{dir_.at(side + "/inst/setview")};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // The Linux build's run in a pane, a key pressed at each wait.
    Shown linux_run(const std::vector<std::string> &args, const std::vector<std::string> &keys) {
        testkit::TmuxTerminal t(command("linux", args), at("linux"));
        Shown run;
        while (run.waits.size() < 50 && t.wait_for_key_wait()) {
            run.waits.push_back(t.screen());
            t.press(keys[(run.waits.size() - 1) % keys.size()]);
        }
        run.status = t.wait_exit(20);
        run.end = t.screen();
        return run;
    }

    testkit::ScratchDir dir_;
};

std::vector<std::string> unknown_arguments() {
    std::vector<std::string> args{"nope.ini"};
    for (int i = 1; i <= 30; ++i)
        args.push_back("-x" + std::to_string(i));
    return args;
}

struct PagesCase {
    const char *name;
    std::vector<std::string> args;
    std::vector<std::string> keys; // pressed at the waits in turn
    friend void PrintTo(const PagesCase &c, std::ostream *os) { *os << c.name; }
};

class SetviewWinePages : public SetviewWineConsole,
                         public testing::WithParamInterface<PagesCase> {};

TEST_P(SetviewWinePages, AreTheLinuxBuildsPagesAndTurnAsThey) {
    const PagesCase &c = GetParam();
    Shown expected = linux_run(c.args, c.keys);
    ASSERT_FALSE(expected.waits.empty());

    testkit::TmuxTerminal t(command("windows", c.args), at("windows"));
    for (std::size_t i = 0; i < expected.waits.size(); ++i) {
        ASSERT_TRUE(testkit::shows_the_linux_screen(t, expected.waits[i])) << "at wait " << i + 1;
        t.press(c.keys[i % c.keys.size()]);
    }
    EXPECT_TRUE(testkit::ended_as_found(t, expected.status));
    EXPECT_TRUE(testkit::shows_the_linux_screen(t, expected.end)) << "after the run";
}

INSTANTIATE_TEST_SUITE_P(
    Wine, SetviewWinePages,
    testing::Values(PagesCase{"report_keys_of_every_kind",
                              {"f.ini"},
                              {"Enter", "Space", "x", "F1", "Up", "PageDown", "Escape", "C-a"}},
                    PagesCase{"info", {"-info", "f.ini"}, {"Enter"}},
                    PagesCase{"q_stops", {"f.ini"}, {"q"}},
                    PagesCase{"shift_q_stops_too", {"-info", "f.ini"}, {"Space", "Q"}},
                    PagesCase{"q_in_a_run_that_fails", unknown_arguments(), {"q"}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(SetviewWineConsole, CtrlCAtAWaitEndsTheRunWithTheConsolesModesAsTheyWere) {
    Shown expected = linux_run({"small.ini"}, {"q"});
    ASSERT_FALSE(expected.waits.empty());
    testkit::ConsoleRun run = testkit::ctrl_c_at_a_wait(dir("run.txt"), exe(), {"small.ini"},
                                                        at("windows"), expected.waits[0]);
    ASSERT_TRUE(run.reported);
    EXPECT_EQ(run.exit_code, testkit::CONSOLE_CTRL_C_EXIT);
    EXPECT_EQ(run.modes_after, run.modes_before);
}

struct NotAConsoleCase {
    const char *name;
    const char *shell; // how the shell runs setview, "$0" for it
    friend void PrintTo(const NotAConsoleCase &c, std::ostream *os) { *os << c.name; }
};

class SetviewWineNotAConsole : public SetviewWineConsole,
                               public testing::WithParamInterface<NotAConsoleCase> {};

// Keys could come from the console, but nobody sees the pages: the run goes
// through without a wait, and what it writes is the Linux build's.
TEST_P(SetviewWineNotAConsole, NothingWaitsAndTheBytesAreTheLinuxBuilds) {
    const NotAConsoleCase &c = GetParam();
    for (const char *side : {"linux", "windows"}) {
        testkit::TmuxTerminal t(
            {"/bin/sh", "-c", c.shell, dir(std::string(side) + "/inst/setview")}, at(side));
        EXPECT_EQ(t.wait_exit(60), 0) << side << " waited:\n" << t.screen();
    }
    std::string written = testkit::read_file(dir("linux/work/out.txt"));
    EXPECT_NE(written.find("CloseIniFile() -> 0."), std::string::npos) << written;
    EXPECT_EQ(testkit::read_file(dir("windows/work/out.txt")), written);
}

INSTANTIATE_TEST_SUITE_P(
    Wine, SetviewWineNotAConsole,
    testing::Values(NotAConsoleCase{"a_file", "exec \"$0\" -info f.ini >out.txt"},
                    NotAConsoleCase{"a_pipe", "\"$0\" -info f.ini | cat >out.txt"}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
