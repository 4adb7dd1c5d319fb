// SPDX-License-Identifier: ISC
#include "xterm_terminal.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testkit {

namespace {

const char XVFB[] = "/usr/bin/Xvfb";
const char XTERM[] = "/usr/bin/xterm";
const char XDOTOOL[] = "/usr/bin/xdotool";

// Ends a child and reaps it. The guard matters because kill() with 0 or -1 would signal a whole
// group or every process it may; 0 means never started, -1 a failed fork.
void stop(int pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

// Needs xdotool as well, since title() runs it.
bool XtermTerminal::available() {
    return access(XVFB, X_OK) == 0 && access(XTERM, X_OK) == 0 && access(XDOTOOL, X_OK) == 0;
}

XtermTerminal::XtermTerminal(const std::vector<std::string> &argv, const TerminalOptions &options) {
    // The server picks a free display and writes its number into the pipe.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server_pid_ = fork();
    if (server_pid_ == 0) {
        dup2(ready[1], 3);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        execl(XVFB, XVFB, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, an Xvfb that exits early gives end of file at once instead of
    // a ten-second wait.
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c;
    // Reads up to the newline, so "99\n" makes the display ":99". The ten seconds apply to each
    // byte.
    while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        // A constructor that throws gets no destructor call, so the server is stopped here.
        stop(server_pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;

    // The window's id, for its title.
    std::string first = "echo $WINDOWID > " + shell_quote(dir()) + "/window; ";
    // xterm sets WINDOWID for its child, so the id is noted before the program runs.
    std::string script = wrapper(argv, options, first);
    std::string geometry = std::to_string(options.columns) + "x" + std::to_string(options.rows);
    xterm_pid_ = fork();
    if (xterm_pid_ == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        setenv("DISPLAY", display_.c_str(), 1);
        execl(XTERM, XTERM, "-geometry", geometry.c_str(), "-e", "/bin/sh", "-c", script.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    // Waits up to 500 × 20 ms, ten seconds, for the wrapper to note the program's pid, then
    // returns either way.
    for (int i = 0; i < 500 && program_pid() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// xterm goes first, while its display still exists; both are reaped before the base class removes
// the folder.
XtermTerminal::~XtermTerminal() {
    stop(xterm_pid_);
    stop(server_pid_);
}

std::string XtermTerminal::title() {
    std::string window = read_file(dir() + "/window");
    while (!window.empty() && window.back() == '\n')
        window.pop_back();
    RunOptions o;
    o.stdin_from_dev_null = true;
    // DISPLAY is set for this one command, leaving the test's own environment alone.
    o.env_set = {"DISPLAY=" + display_};
    o.timeout_seconds = 20;
    std::string name = run(XDOTOOL, {"getwindowname", window}, o).out;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace testkit
