// SPDX-License-Identifier: ISC
// faults.exe at a console, against the Windows build under wine: in a tmux
// pane (wine's console on a pseudo-terminal, whose keys come as console
// input records with their scan codes) each page is the Linux build's page
// in the same pane at 80x25, a key turns it, q stops; Ctrl-C ends the run
// with the console's modes as they were; with standard output a file, a
// pipe or NUL nothing waits and the bytes are the Linux build's. In a wine
// console window of its own, clicks turn the pages.
//
// What the console shows is the sign of what faults has done: the pages
// are drawn after the drop that follows a key, so a page shown whole is a
// page whose wait can take the next key.
#include "test/faults_test_fixtures.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/wine_console.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using faults_test::catalogue;
using faults_test::report_lines;

const std::string faults_exe = FAULTS_EXE;

// Input modes of a console (wincon.h).
constexpr unsigned long MOUSE_INPUT = 0x10;
constexpr unsigned long QUICK_EDIT = 0x40;

// What a run shows at a terminal: the screen at each wait, the screen
// after it ended, its exit status.
struct Shown {
    std::vector<std::string> waits;
    std::string end;
    int status = -1;
};

class FaultsWineConsole : public testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::against_windows_build())
            GTEST_SKIP() << "a test of the Windows build: scripts/check-windows runs it";
        for (const char *side : {"linux", "windows"}) {
            dir_.mkdir(side);
            dir_.write(std::string(side) + "/init.err", catalogue());
        }
        ASSERT_EQ(symlink(faults_exe.c_str(), dir_.at("linux/faults").c_str()), 0);
        testkit::install_program(faults_exe, dir_.at("windows/faults"));
    }

    void report(const std::string &bytes) {
        dir_.write("linux/r.err", bytes);
        dir_.write("windows/r.err", bytes);
    }

    std::string exe() const { return dir_.at("windows/faults.exe"); }

    testkit::TerminalOptions at(const std::string &side) const {
        return {.columns = 80, .rows = 25, .cwd = dir_.at(side), .env = {"LC_ALL=C.UTF-8"}};
    }

    // The Linux build's run in a pane, a key pressed at each wait.
    Shown linux_run(const std::vector<std::string> &args, const std::vector<std::string> &keys) {
        std::vector<std::string> argv{dir_.at("linux/faults")};
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::TmuxTerminal t(argv, at("linux"));
        Shown run;
        while (run.waits.size() < 50 && t.wait_for_key_wait()) {
            run.waits.push_back(t.screen());
            t.press(keys[(run.waits.size() - 1) % keys.size()]);
        }
        run.status = t.wait_exit(20);
        run.end = t.screen();
        return run;
    }

    std::string dir(const std::string &name) const { return dir_.at(name); }

    testkit::ScratchDir dir_;
};

// Report text that tests the console's text: the code page's glyphs and the
// DOS screen's glyphs for control bytes, a tab that reaches the last
// column, a line of exactly 80 columns and one that wraps, lines longer
// than a read, file heading lines together.
std::string console_report() {
    std::string r = "->  1 QUARTER1.CHT\r\n";
    r += "  Caf\x82 \xC4\xC4\xC4 \xDB\xB1\xB0 \x01\x02\x1B\x7F \xE0\xE1\xE2 \x9B\x9C\r\n";
    r += std::string(76, 't') + "\tZ\r\n";
    r += std::string(80, '8') + "\r\n";
    r += std::string(300, 'L') + "\r\n";
    r += "->  2 LOGO.PIC\r\n->  3 SALES.SHW\r\n";
    r += report_lines(1, 40);
    return r;
}

struct PagesCase {
    const char *name;
    std::string report;
    std::vector<std::string> args;
    std::vector<std::string> keys; // pressed at the waits in turn
    friend void PrintTo(const PagesCase &c, std::ostream *os) { *os << c.name; }
};

class FaultsWinePages : public FaultsWineConsole, public testing::WithParamInterface<PagesCase> {};

TEST_P(FaultsWinePages, AreTheLinuxBuildsPagesAndTurnAsThey) {
    const PagesCase &c = GetParam();
    report(c.report);
    Shown expected = linux_run(c.args, c.keys);
    ASSERT_FALSE(expected.waits.empty());

    std::vector<std::string> argv{dir("windows/faults")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testkit::TmuxTerminal t(argv, at("windows"));
    for (std::size_t i = 0; i < expected.waits.size(); ++i) {
        ASSERT_TRUE(testkit::shows_the_linux_screen(t, expected.waits[i])) << "at wait " << i + 1;
        t.press(c.keys[i % c.keys.size()]);
    }
    EXPECT_TRUE(testkit::ended_as_found(t, expected.status));
    EXPECT_TRUE(testkit::shows_the_linux_screen(t, expected.end)) << "after the run";
}

INSTANTIATE_TEST_SUITE_P(
    Wine, FaultsWinePages,
    testing::Values(
        PagesCase{"slide_show_keys_of_every_kind",
                  report_lines(1, 30),
                  {"r.err"},
                  {"Enter", "Space", "x", "F1", "Up", "PageDown", "Escape", "C-a"}},
        PagesCase{
            "ordinary_what_the_console_must_show", console_report(), {"r.err", "1"}, {"Enter"}},
        PagesCase{"q_stops", report_lines(1, 60), {"r.err", "1"}, {"q"}},
        PagesCase{"shift_q_stops_too", report_lines(1, 60), {"r.err", "1"}, {"Space", "Q"}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(FaultsWineConsole, CtrlCEndsTheRunWithTheConsolesModesAsTheyWere) {
    report(report_lines(1, 60));
    Shown expected = linux_run({"r.err", "1"}, {"q"});
    ASSERT_FALSE(expected.waits.empty());
    testkit::ConsoleRun run = testkit::ctrl_c_at_a_wait(dir("run.txt"), exe(), {"r.err", "1"},
                                                        at("windows"), expected.waits[0]);
    ASSERT_TRUE(run.reported);
    EXPECT_EQ(run.exit_code, testkit::CONSOLE_CTRL_C_EXIT);
    EXPECT_EQ(run.modes_after, run.modes_before);
}

struct NotAConsoleCase {
    const char *name;
    const char *shell;   // how the shell runs faults, "$0" for it
    const char *windows; // the same for faults.exe, if it differs
    bool bytes_kept;     // out.txt holds what it wrote
    friend void PrintTo(const NotAConsoleCase &c, std::ostream *os) { *os << c.name; }
};

class FaultsWineNotAConsole : public FaultsWineConsole,
                              public testing::WithParamInterface<NotAConsoleCase> {};

// Keys come from the console even so, but nobody sees the pages: the run
// goes through without a wait, and what it writes is the Linux build's.
TEST_P(FaultsWineNotAConsole, NothingWaitsAndTheBytesAreTheLinuxBuilds) {
    const NotAConsoleCase &c = GetParam();
    report(console_report() + report_lines(41, 90));
    testkit::TmuxTerminal linux_side({"/bin/sh", "-c", c.shell, dir("linux/faults")}, at("linux"));
    ASSERT_EQ(linux_side.wait_exit(30), 0);
    std::vector<std::string> windows_command{"/bin/sh", "-c", c.shell, dir("windows/faults")};
    if (c.windows != nullptr)
        windows_command = {"/bin/sh", "-c", c.windows, testkit::wine_run(),
                           testkit::wine_path(exe())};
    testkit::TmuxTerminal windows_side(windows_command, at("windows"));
    EXPECT_EQ(windows_side.wait_exit(60), 0) << "it waited:\n" << windows_side.screen();
    if (c.bytes_kept) {
        std::string written = testkit::read_file(dir("linux/out.txt"));
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(testkit::read_file(dir("windows/out.txt")), written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wine, FaultsWineNotAConsole,
    testing::Values(NotAConsoleCase{"a_file", "exec \"$0\" r.err 1 >out.txt", nullptr, true},
                    NotAConsoleCase{"a_pipe", "\"$0\" r.err 1 | cat >out.txt", nullptr, true},
                    NotAConsoleCase{"nul", "exec \"$0\" r.err 1 >out.txt",
                                    "exec \"$0\" cmd /c \"$1\" r.err 1 \">NUL\"", false}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(FaultsWineConsole, ClicksInAConsoleWindowTurnThePages) {
    if (!testkit::WineConsoleWindow::available())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    report(report_lines(1, 30));
    Shown expected = linux_run({"r.err"}, {"Enter"});
    ASSERT_EQ(expected.waits.size(), 3u);
    std::string record = dir("run.txt");
    std::vector<std::string> peek = testkit::console_run_command(record, exe(), {"r.err"});
    // The window's program: console_peek, which runs faults in its console.
    testkit::WineConsoleWindow window({peek.begin() + 1, peek.end()}, dir("windows"));
    auto page = [&](std::size_t i) {
        return [&, i](const testkit::ConsoleLook &look) {
            return look.screen() == expected.waits[i] && (look.input_mode & MOUSE_INPUT) != 0 &&
                   (look.input_mode & QUICK_EDIT) == 0;
        };
    };
    testkit::ConsoleLook look;
    ASSERT_TRUE(testkit::wait_for_console(exe(), page(0), 30, &look)) << look.screen();
    window.click(10, 5);
    ASSERT_TRUE(testkit::wait_for_console(exe(), page(1), 30, &look)) << look.screen();
    window.press("Return");
    ASSERT_TRUE(testkit::wait_for_console(exe(), page(2), 30, &look)) << look.screen();
    window.click(70, 20);
    EXPECT_EQ(window.wait_exit(30), 0);
    testkit::ConsoleRun run = testkit::read_console_run(record);
    ASSERT_TRUE(run.reported);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.modes_after, run.modes_before) << "mouse input off, quick edit back";
}

} // namespace
