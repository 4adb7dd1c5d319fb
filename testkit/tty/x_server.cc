// SPDX-License-Identifier: ISC
#include "x_server.h"

#include "testkit/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

namespace {

// Keeps an Xvfb running for as long as an XServer object lives, and runs xdotool on its display.
// The constructor returns only once the server has told its display number, so display_variable()
// can be used from then on.
const char XVFB[] = "/usr/bin/Xvfb";
const char XDOTOOL[] = "/usr/bin/xdotool";

} // namespace

bool XServer::available() {
    return access(XVFB, X_OK) == 0 && access(XDOTOOL, X_OK) == 0;
}

XServer::XServer() {
    // The server picks a free display and writes its number into the pipe,
    // its standard output.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ =
        start_program(XVFB, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                      {}, {null, ready[1], null});
    // With only the server holding the write end, its early death ends the read below at once
    // instead of after the timeout.
    close(ready[1]);
    close(null);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c;
    // Waits up to 10 s for each byte, not for the whole number; "99\n" gives "99".
    while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        stop_process(pid_);
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
}

XServer::~XServer() {
    stop_process(pid_);
}

std::string xdotool(const XServer &server, const std::vector<std::string> &args) {
    RunOptions o;
    o.stdin_from_dev_null = true;
    o.env_set = {server.display_variable()};
    o.timeout_seconds = 20;
    return run(XDOTOOL, args, o).out;
}

} // namespace testkit
