// SPDX-License-Identifier: ISC
// A real terminal for tests: a program runs in a tmux pane of a chosen size,
// on a tmux server of its own, and the test types keys, sends raw bytes as
// the terminal would (mouse reports), pastes, reads the screen and waits for
// the program to end (the wrapper of terminal_program.h).
#pragma once

#include "testkit/tty/terminal_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testkit {

class TmuxTerminal : public TerminalProgram {
  public:
    TmuxTerminal(const std::vector<std::string> &argv, const TerminalOptions &options = {});
    ~TmuxTerminal() override;
    TmuxTerminal(const TmuxTerminal &) = delete;
    TmuxTerminal &operator=(const TmuxTerminal &) = delete;

    // Types text literally.
    void type(const std::string &text);
    // Presses keys by tmux's names: "Enter", "F1", "Up", "C-c", "PageDown".
    void press(const std::string &key_name);
    // Sends bytes to the program exactly as given, as the terminal would.
    void send_bytes(const std::string &bytes);
    // Pastes text as a terminal pastes it: written into the program's input
    // as fast as the program takes it, however large.
    void paste(const std::string &text);

    // The screen as rows of text, trailing blanks removed.
    std::vector<std::string> rows();
    // The screen as one string, rows joined with '\n'.
    std::string screen();
    // Whether the screen shows the text now (in screen()'s form).
    bool shows(const std::string &text);
    // Where the cursor is (0-based column and row).
    std::pair<int, int> cursor();
    // A tmux pane flag such as mouse_any_flag, mouse_sgr_flag, keypad_flag,
    // keypad_cursor_flag or alternate_on: "0" or "1".
    std::string pane_flag(const std::string &name);

    // Polls the screen until the predicate holds; false on timeout.
    bool wait_for(const std::function<bool(const std::string &screen)> &ready,
                  double timeout_seconds = 10);
    bool wait_for_text(const std::string &text, double timeout_seconds = 10);

    // Waits until tmux has read everything written to the pane: the next
    // command to tmux (a look at the screen) comes after tmux has drawn it,
    // since tmux handles what it reads before the next command.
    void wait_drawn() override;

    // Runs a tmux command on the terminal's own server; its output.
    std::string tmux(const std::vector<std::string> &args);

  protected:
    // After one more command to tmux, which comes after tmux has sent any
    // answer of its own into the pane: the pane's slave side.
    bool input_pending() override;

  private:
    std::string socket_;
    std::string target_;
    int master_ = -1; // the pane's master side, duplicated from the server
    int slave_ = -1;  // the pane's slave side, opened by the test
};

// Waits until the program (or the process pid) waits for a key
// (wait_for_key_wait): whether it does, with the text on the screen.
testing::AssertionResult waits_showing(TmuxTerminal &t, const std::string &text, int pid = 0);

// Waits for the program to end (20 s at most): whether it ended with status
// and gave the terminal back as it found it, its settings (stty) as before
// and no mode of its own left on: mouse reporting, keypad mode (of the
// cursor keys too), the alternate screen.
testing::AssertionResult ended_as_found(TmuxTerminal &t, int status);

// A run with standard error alone on a terminal: the program's standard
// output goes to a file, so that the pane shows only what it writes to
// standard error (and a program that pages sees no page to wait at).
struct StderrOnTerminal {
    int exit_code = -1;
    std::string out;               // what it wrote to standard output
    std::vector<std::string> rows; // the pane after it ended
    std::string screen;            // the same, as one string, for messages
};

// Runs argv so, waits for it to end (20 s at most) and for the pane to show
// all it wrote. A folder that any user may write to takes the output, so
// argv may drop its privileges.
StderrOnTerminal run_with_stderr_on_terminal(const std::vector<std::string> &argv,
                                             const TerminalOptions &options);

} // namespace testkit
