// SPDX-License-Identifier: ISC
// A program run at a real terminal (a tmux pane, an xterm) under a small
// shell wrapper. The wrapper records the terminal's settings (stty -g)
// before and after the program, the program's process id and its exit
// status, and then keeps the terminal open so that its last state can still
// be looked at. Asked to, it also keeps what was typed into the terminal
// (or answered by it) and left unread when the program ended: what the
// shell would have read next.
#pragma once

#include <cstddef>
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
    virtual ~TerminalProgram();
    TerminalProgram(const TerminalProgram &) = delete;
    TerminalProgram &operator=(const TerminalProgram &) = delete;

    // Sends a signal to the program (not to the wrapper shell).
    void signal_program(int signo);
    // Waits for the program to end and the terminal to have drawn all it
    // wrote; its exit status (128 + n after signal n), or -1 on timeout.
    int wait_exit(double timeout_seconds = 10);
    bool running();
    // The program's process id, once it has started (0 before).
    int program_pid();
    // The same, waiting for it to start: 0 when 20 s passed first.
    int started_pid();

    // The terminal's settings (stty -g) before the program started and after
    // it ended; empty until known.
    std::string settings_before();
    std::string settings_after();
    // With keep_unread_input: the input left unread after the program ended.
    std::string unread_input();

    // Waits until the program (or the process pid: a program a shell has
    // started, say) waits for a key without a time limit, having taken all
    // that was sent to it since the last such wait, and the terminal has
    // drawn everything it wrote: what is read from the terminal next is what
    // the user sees at that wait. False when it ended, or 20 s passed.
    bool wait_for_key_wait(int pid = 0);
    // Waits until the terminal has taken and drawn everything the programs
    // in it wrote (after they ended, or while they wait).
    virtual void wait_drawn() = 0;
    // The input that goes to the program sent elsewhere since the last wait
    // (to a shell between two runs of it): the next wait does not count on
    // its having read it.
    void input_taken_elsewhere();

  protected:
    // Whether input has come that the program has not read yet: an answer
    // the terminal gave to what it drew, say. Asked once drawn.
    virtual bool input_pending() = 0;
    // Whether the pseudo-terminal's slave side (slave, opened by the test)
    // holds input that nobody has read.
    static bool unread_input_on(int slave);
    // Input sent to the program since the last wait: bytes counted, or a
    // key whose bytes the terminal chooses.
    void sent(std::size_t bytes) { sent_bytes_ += bytes; }
    void sent_a_key() { sent_key_ = true; }

    // The wrapper's shell script. first: commands to run before anything else.
    std::string wrapper(const std::vector<std::string> &argv, const TerminalOptions &options,
                        const std::string &first = "") const;
    // A folder of the run's own, removed with it.
    const std::string &dir() const { return dir_; }

  private:
    std::string dir_;
    int wait_pid_ = 0; // the process of the last wait, 0 before one
    unsigned long long read_at_wait_ = 0, switches_at_wait_ = 0;
    std::size_t sent_bytes_ = 0;
    bool sent_key_ = false;
};

// Quotes a word for /bin/sh.
std::string shell_quote(const std::string &s);

// The pause between two looks at a terminal that is still changing.
void pause_briefly();

// The text without the line end (LF, CR LF) that a command's output ends in.
std::string trim_newline(std::string s);

} // namespace testkit
