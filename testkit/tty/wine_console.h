// SPDX-License-Identifier: ISC
// The console of a Windows program under wine, as the tests against the
// Windows build see it: its modes and the rows of its window, read by the
// Windows build's console_peek.exe; a program run in a console as a shell
// runs it, with the console's modes before and after; and a wine console
// window of its own, on an X server of the test's own, to click and type
// into. What a console shows is how these tests know what a program has
// done: they wait until it shows what they expect, never for it to stay
// quiet.
#pragma once

#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/x_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testkit {

// What a console shows, and how it is set.
struct ConsoleLook {
    bool seen = false; // the program runs, and its console could be looked at
    unsigned long input_mode = 0;
    unsigned long output_mode = 0;
    std::vector<std::string> rows; // the window's rows, trailing blanks dropped
    std::string problem;           // why it could not be looked at, when not seen

    // The rows joined with '\n', for messages (or the problem).
    std::string screen() const;
};

// The console of the running Windows program whose .exe is at exe (a Linux
// path), now: a program in a WineConsoleWindow, whose wine server it asks.
ConsoleLook look_at_console(const std::string &exe);

// Looks at that console until ready holds; false when it has not after
// timeout_seconds. The last look in *last, when given.
bool wait_for_console(const std::string &exe, const std::function<bool(const ConsoleLook &)> &ready,
                      double timeout_seconds = 30, ConsoleLook *last = nullptr);

// A Windows program run in a console as a shell runs it (console_peek run):
// the console's modes before and after it ("INPUT OUTPUT", in hex) and its
// exit code.
struct ConsoleRun {
    bool reported = false; // the program ran and the report was written
    std::string modes_before;
    std::string modes_after;
    unsigned long exit_code = 0;
};

// The command that runs exe (a Linux path) with args in the console that
// it is started in, and writes its report to report (a Linux path).
std::vector<std::string> console_run_command(const std::string &report, const std::string &exe,
                                             const std::vector<std::string> &args);
ConsoleRun read_console_run(const std::string &report);

// Waits until the pane shows screen, the Linux build's; false, with both
// screens said, when it does not.
testing::AssertionResult shows_the_linux_screen(TmuxTerminal &t, const std::string &screen);

// Runs exe with args in a console (console_run_command, recording into
// report) in a tmux pane, and presses Ctrl-C once the pane shows
// first_wait: what the run recorded. Unreported, with the failure added,
// when the pane never showed it.
ConsoleRun ctrl_c_at_a_wait(const std::string &report, const std::string &exe,
                            const std::vector<std::string> &args, const TerminalOptions &options,
                            const std::string &first_wait);

// The exit code of a Windows program that Ctrl-C ended.
constexpr unsigned long CONSOLE_CTRL_C_EXIT = 0xC000013A;

// A Windows program in a wine console window of its own (wineconsole), on
// an X server of its own; the window, found once it is there, is clicked
// and typed into with xdotool.
class WineConsoleWindow {
  public:
    // Whether Xvfb and xdotool are installed.
    static bool available();

    // Starts command (a Windows program by its Linux path, then its
    // arguments) in cwd, and returns once its window is there (throws
    // after 20 s without).
    WineConsoleWindow(const std::vector<std::string> &command, const std::string &cwd);
    ~WineConsoleWindow();
    WineConsoleWindow(const WineConsoleWindow &) = delete;
    WineConsoleWindow &operator=(const WineConsoleWindow &) = delete;

    // Presses the left button and lets it go over a cell of the window
    // (0-based).
    void click(int column, int row);
    // Presses keys by xdotool's names: "Return", "space", "ctrl+c".
    void press(const std::string &keys);

    // Waits for the program to end; its exit status, -1 after the timeout.
    int wait_exit(double timeout_seconds = 30);

  private:
    // The console's window and the size of a text cell in it; false when
    // the window has not appeared within 20 s.
    bool find_window();

    ScratchDir logs_; // wine's own messages, if any
    XServer server_;
    pid_t pid_ = -1;     // wineconsole, under wine-run
    int exit_code_ = -1; // once it has ended
    std::string window_;
    int cell_width_ = 0;
    int cell_height_ = 0;
};

} // namespace testkit
