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

const char XTERM[] = "/usr/bin/xterm";

} // namespace

bool XtermTerminal::available() {
    return XServer::available() && access(XTERM, X_OK) == 0;
}

XtermTerminal::XtermTerminal(const std::vector<std::string> &argv, const TerminalOptions &options) {
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The window's id, for its title.
    std::string first = "echo $WINDOWID > " + shell_quote(dir()) + "/window; ";
    std::string script = wrapper(argv, options, first);
    std::string geometry = std::to_string(options.columns) + "x" + std::to_string(options.rows);
    xterm_pid_ = start_program(XTERM, {"-geometry", geometry, "-e", "/bin/sh", "-c", script},
                               {.env_set = {server_.display_variable()}}, {null, null, null});
    close(null);
    for (int i = 0; i < 500 && program_pid() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

XtermTerminal::~XtermTerminal() {
    for (int fd : {master_, slave_})
        if (fd >= 0)
            close(fd);
    stop_process(xterm_pid_);
}

void XtermTerminal::wait_drawn() {
    if (master_ < 0) {
        char tty[64] = {};
        std::string fd = "/proc/" + std::to_string(program_pid()) + "/fd/1";
        if (readlink(fd.c_str(), tty, sizeof tty - 1) > 0) {
            master_ = duplicate_master(xterm_pid_, tty);
            slave_ = open(tty, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    std::string name = xdotool(server_, {"getwindowname", window});
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace testkit
