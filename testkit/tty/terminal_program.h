// SPDX-License-Identifier: ISC
// A program run at a real terminal (a tmux pane, an xterm) under a small
// shell wrapper. The wrapper records the terminal's settings (stty -g)
// before and after the program, the program's process id and its exit
// status, and then keeps the terminal open so that its last state can still
// be looked at. Asked to, it also keeps what was typed into the terminal
// (or answered by it) and left unread when the program ended: what the
// shell would have read next.
#pragma once

#include <string>
#include <vector>

namespace testkit {

struct TerminalOptions {
    int columns = 80;
    int rows = 25;
    std::string term = "xterm-256color"; // TERM for the program
    std::string cwd;                     // empty: the test's directory
    std::vector<std::string> env;        // "NAME=value" for the program
    bool keep_unread_input = false;      // keep what the program left unread (takes 0.5 s)
};

class TerminalProgram {
  public:
    TerminalProgram();
    ~TerminalProgram();
    TerminalProgram(const TerminalProgram &) = delete;
    TerminalProgram &operator=(const TerminalProgram &) = delete;

    // Sends a signal to the program (not to the wrapper shell).
    void signal_program(int signo);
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
    // With keep_unread_input: the input left unread after the program ended.
    std::string unread_input();

  protected:
    // The wrapper's shell script. first: commands to run before anything else.
    std::string wrapper(const std::vector<std::string> &argv, const TerminalOptions &options,
                        const std::string &first = "") const;
    // A folder of the run's own, removed with it.
    const std::string &dir() const { return dir_; }

  private:
    std::string dir_;
};

// Quotes a word for /bin/sh.
std::string shell_quote(const std::string &s);

// The pause between two looks at a terminal that is still changing.
void pause_briefly();

// The text without the line end (LF, CR LF) that a command's output ends in.
std::string trim_newline(std::string s);

} // namespace testkit
