// SPDX-License-Identifier: ISC
// A real terminal for tests: a program runs in a tmux pane of a chosen size,
// on a tmux server of its own, and the test types keys, sends raw bytes as
// the terminal would (mouse reports), reads the screen and waits for the
// program to end.
//
// The program runs under a small shell wrapper that records the terminal's
// settings (stty -g) before and after it and its exit status, then keeps the
// pane open so that the last screen can still be read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testkit {

struct TerminalOptions {
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color"; // TERM inside the pane
    std::string cwd;                     // empty: the test's directory
    std::vector<std::string> env;        // "NAME=value" for the program
};

class TmuxTerminal {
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
    // Sends a signal to the program (not to the wrapper shell).
    void signal_program(int signo);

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

    // Waits for the program to end; its exit status (128 + n after signal n),
    // or -1 on timeout.
    int wait_exit(double timeout_seconds = 10);
    bool running();
    // The program's process id, once it has started (0 before).
    int program_pid();

    // The terminal's settings (stty -g) before the program started and after
    // it ended; empty until known.
    std::string settings_before();
    std::string settings_after();

  private:
    std::string tmux(const std::vector<std::string> &args);
    std::string socket_;
    std::string dir_;
    std::string target_;
};

} // namespace testkit
