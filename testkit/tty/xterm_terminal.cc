// SPDX-License-Identifier: ISC
#include "xterm_terminal.h"

#include "testkit/key_wait.h"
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

// Runs a program in an xterm on an Xvfb of its own, and tells when xterm has dealt with the
// program's output. The constructor starts the server, then xterm with the wrapper script, and
// waits for the program's pid. wait_drawn() gets hold of both sides of the terminal when first
// called; until then input_pending() is false. The destructor stops xterm before the server it
// draws on.
const char XVFB[] = "/usr/bin/Xvfb";
const char XTERM[] = "/usr/bin/xterm";
const char XDOTOOL[] = "/usr/bin/xdotool";

void stop(int pid) {
    // kill() with 0 or a negative pid would signal a whole group of processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // Waits for the end, so that no zombie is left; only an interrupted wait is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool XtermTerminal::available() {
    return access(XVFB, X_OK) == 0 && access(XTERM, X_OK) == 0 && access(XDOTOOL, X_OK) == 0;
}

XtermTerminal::XtermTerminal(const std::vector<std::string> &argv, const TerminalOptions &options) {
    // The server picks a free display and writes its number into the pipe,
    // its standard output.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    server_pid_ =
        start_program(XVFB, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                      {}, {null, ready[1], null});
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        close(null);
        stop(server_pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;

    // The window's id, for its title.
    std::string first = "echo $WINDOWID > " + shell_quote(dir()) + "/window; ";
    // xterm sets WINDOWID for what it runs; the script writes it down before the program starts,
    // and title() reads it.
    std::string script = wrapper(argv, options, first);
    std::string geometry = std::to_string(options.columns) + "x" + std::to_string(options.rows);
    xterm_pid_ = start_program(XTERM, {"-geometry", geometry, "-e", "/bin/sh", "-c", script},
                               {.env_set = {"DISPLAY=" + display_}}, {null, null, null});
    close(null);
    // Up to 500 * 20 ms = 10 s. Running out of time does not throw.
    for (int i = 0; i < 500 && program_pid() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

XtermTerminal::~XtermTerminal() {
    for (int fd : {master_, slave_})
        if (fd >= 0)
            close(fd);
    stop(xterm_pid_);
    stop(server_pid_);
}

void XtermTerminal::wait_drawn() {
    if (master_ < 0) {
        char tty[64] = {};
        std::string fd = "/proc/" + std::to_string(program_pid()) + "/fd/1";
        // The link of the program's standard output names the slave side, such as /dev/pts/5.
        // readlink adds no terminator; the zeroed buffer, one byte longer than the limit, supplies
        // it.
        if (readlink(fd.c_str(), tty, sizeof tty - 1) > 0) {
            master_ = duplicate_master(xterm_pid_, tty);
            slave_ = open(tty, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A drained master alone is not enough: xterm may have read the last bytes and still be acting
    // on them, so it has to sleep too. After 20 s the wait ends without an error.
    while (std::chrono::steady_clock::now() < end &&
           !(master_ >= 0 && master_drained(master_) && process_state(xterm_pid_) == 'S'))
        pause_briefly();
}

bool XtermTerminal::input_pending() {
    return slave_ >= 0 && unread_input_on(slave_);
}

std::string XtermTerminal::title() {
    std::string window = read_file(dir() + "/window");
    while (!window.empty() && window.back() == '\n')
        window.pop_back();
    RunOptions o;
    o.stdin_from_dev_null = true;
    o.env_set = {"DISPLAY=" + display_};
    o.timeout_seconds = 20;
    std::string name = run(XDOTOOL, {"getwindowname", window}, o).out;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace testkit
