// SPDX-License-Identifier: ISC
#include "pty_pair.h"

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

void wait_until_readable(int slave, int count) {
    for (int i = 0; i < 200; ++i) {
        int n = 0;
        // In canonical mode only finished lines count. n is reset each round, so a failed call
        // counts as nothing.
        ioctl(slave, FIONREAD, &n);
        if (n >= count)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string read_until_quiet(int master, int quiet_ms) {
    std::string out;
    char buf[256];
    pollfd p{master, POLLIN, 0};
    // The quiet time starts anew after each chunk, so steady output keeps the loop going.
    while (poll(&p, 1, quiet_ms) > 0) {
        ssize_t n = read(master, buf, sizeof buf);
        // Linux reports EIO here once the slave side is closed.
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
