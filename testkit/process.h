// SPDX-License-Identifier: ISC
// Runs a built program the way a user would, for end-to-end tests: its own
// process in a session of its own, its own working directory and
// environment, every signal at its default as a shell starts it. run()
// feeds standard input from a string and captures standard output and
// error whole; Child starts it in the background, to be fed, signalled and
// waited for. Every launcher of the tests (the terminal's run_on_terminal
// too) starts its program through start_program() here.
#pragma once

#include "testkit/private_mount.h"

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace testkit {

struct RunOptions {
    std::string cwd;                        // empty: the test's own directory
    std::string stdin_data;                 // fed to the program, then closed
    bool stdin_from_dev_null = false;       // stdin reads /dev/null instead
    bool stdin_closed = false;              // the program starts with no stdin at all
    std::vector<std::string> env_set;       // "NAME=value", added or replaced
    std::vector<std::string> env_unset;     // names removed from the environment
    std::string argv0;                      // empty: the program's path
    int timeout_seconds = 120;              // the program is killed past this
    rlim_t file_size_limit = RLIM_INFINITY; // RLIMIT_FSIZE
    int umask_bits = -1;                    // -1: the test's own
    int ignored_signal = 0; // started ignoring it, as nohup starts a run with SIGHUP
    PrivateMounts mounts;   // none: the test's own namespace
};

struct RunResult {
    int exit_code = -1;  // 0..255, or -1 when the program died of a signal
    int term_signal = 0; // the signal that ended it, 0 when it exited
    bool timed_out = false;
    std::string out; // everything written to stdout
    std::string err; // everything written to stderr
};

RunResult run(const std::string &program, const std::vector<std::string> &args,
              const RunOptions &options = {});

// The standard descriptors a started program gets; -1 leaves one closed.
struct StandardFds {
    int in = -1;
    int out = -1;
    int err = -1;
};

// Starts program with args as the options say (cwd, environment, argv0,
// limits, umask, signals, mounts; not the timeout or stdin_data, which are
// the caller's) on the given descriptors; its process id, or -1 when fork
// failed. A program that cannot be started exits with 127 (126: no such
// cwd; 125: the mounts failed, and standard error says which).
pid_t start_program(const std::string &program, const std::vector<std::string> &args,
                    const RunOptions &options, StandardFds fds);

// What start_program's caller reads back: standard output from out_fd
// (a pipe, or a pseudo-terminal's master side, whose end of input is EIO)
// and standard error from err_fd, until both end or the timeout kills the
// program; stdin_data is written to in_fd meanwhile. Closes the three
// descriptors and waits for the program.
RunResult collect(pid_t pid, int in_fd, int out_fd, int err_fd, const RunOptions &options);

// A program started in the background, to be fed, signalled and waited for.
// Its standard output and error go to log (appended), a file outside the
// folder it works in; its standard input is a pipe the test writes to when
// asked, else /dev/null.
class Child {
  public:
    Child(const std::string &program, const std::vector<std::string> &args,
          const RunOptions &options, const std::string &log, bool stdin_pipe = false);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return pid_; }
    // Writes all of bytes to the program's standard input; false when it
    // could not.
    bool feed(const std::string &bytes);
    void close_input();
    void send(int signo);
    // The wait status.
    int wait();

  private:
    pid_t pid_ = -1;
    int feed_ = -1;
    bool waited_ = false;
};

// The state letter of a process in /proc: R, S, T (stopped) ...; '?' when
// it is gone.
char process_state(int pid);
// Waits up to 20 s for a process to reach a state; whether it did.
bool wait_for_state(int pid, char state);
// The first child of a process (the program a shell has started), once it
// has one; 0 after 10 s without.
int child_of(int pid);
// Ends a child started with start_program (SIGTERM) and waits for it;
// nothing for a pid of 0 or less.
void stop_process(pid_t pid);
// The child of a process that runs the program of that name (its comm: a
// pipeline's pager, say), once it has one; 0 after 10 s without.
int child_named(int pid, const std::string &name);

} // namespace testkit
