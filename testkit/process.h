// SPDX-License-Identifier: ISC
// Runs a built program the way a user would, for end-to-end tests: its own
// process, its own working directory and environment, stdin fed from a
// string, stdout and stderr captured whole.
#pragma once

#include <string>
#include <vector>

namespace testkit {

struct RunOptions {
    std::string cwd;                    // empty: the test's own directory
    std::string stdin_data;             // fed to the program, then closed
    bool stdin_from_dev_null = false;   // stdin reads /dev/null instead
    bool stdin_closed = false;          // the program starts with no stdin at all
    std::vector<std::string> env_set;   // "NAME=value", added or replaced
    std::vector<std::string> env_unset; // names removed from the environment
    std::string argv0;                  // empty: the program's path
    int timeout_seconds = 120;          // the program is killed past this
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

// The state letter of a process in /proc: R, S, T (stopped) ...; '?' when
// it is gone.
char process_state(int pid);
// Waits up to 20 s for a process to reach a state; whether it did.
bool wait_for_state(int pid, char state);
// The first child of a process (the program a shell has started), once it
// has one; 0 after 10 s without.
int child_of(int pid);

} // namespace testkit
