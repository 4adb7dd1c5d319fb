// SPDX-License-Identifier: ISC
// A real terminal for tests: a program runs in a tmux pane of a chosen size,
// on a tmux server of its own, and the test types keys, sends raw bytes as
// the terminal would (mouse reports), pastes, reads the screen and waits for
// the program to end (the wrapper of terminal_program.h).
#pragma once

#include "testkit/tty/terminal_program.h"

#include <functional>
#include <string>
#include <vector>

namespace testkit {

class TmuxTerminal : public TerminalProgram {
  public:
    TmuxTerminal(const std::vector<std::string> &argv, const TerminalOptions &options = {});
    ~TmuxTerminal();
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
    // Where the cursor is (0-based column and row).
    std::pair<int, int> cursor();
    // A tmux pane flag such as mouse_any_flag, mouse_sgr_flag, keypad_flag,
    // keypad_cursor_flag or alternate_on: "0" or "1".
    std::string pane_flag(const std::string &name);

    // Polls the screen until the predicate holds; false on timeout.
    bool wait_for(const std::function<bool(const std::string &screen)> &ready,
                  double timeout_seconds = 10);
    bool wait_for_text(const std::string &text, double timeout_seconds = 10);
    // Waits until the screen has not changed for the given time.
    std::string wait_until_quiet(double quiet_seconds = 0.3, double timeout_seconds = 10);

  private:
    std::string tmux(const std::vector<std::string> &args);
    std::string socket_;
    std::string target_;
};

} // namespace testkit
