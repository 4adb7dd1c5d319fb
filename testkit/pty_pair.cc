// SPDX-License-Identifier: ISC
#include "pty_pair.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace testkit {

// Opens a pseudo-terminal pair and helps tests type into it, read from it and compare its
// settings. The slave can be opened only after grantpt and unlockpt, and stays -1 when a step
// fails.
bool open_pty_pair(int *master, int *slave) {
    *master = posix_openpt(O_RDWR | O_NOCTTY);
    *slave = -1;
    if (*master < 0)
        return false;
    if (grantpt(*master) == 0 && unlockpt(*master) == 0)
        *slave = open(ptsname(*master), O_RDWR | O_NOCTTY);
    return *slave >= 0;
}

namespace {

// Whether fd has something to read now. The line discipline's poll first
// moves into its queue what the kernel still holds for it on the way from
// the other side, so the answer covers everything written before.
bool readable_now(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0 && (p.revents & POLLIN) != 0;
}

} // namespace

void wait_until_readable(int slave, int count) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        int n = 0;
        if (readable_now(slave) && ioctl(slave, FIONREAD, &n) == 0 && n >= count)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string read_written(int master) {
    std::string out;
    char buf[256];
    while (readable_now(master)) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

bool same_terminal_settings(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

} // namespace testkit
