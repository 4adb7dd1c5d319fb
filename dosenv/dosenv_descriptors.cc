// SPDX-License-Identifier: ISC
#include "dosenv_descriptors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Fills gaps among descriptors 0 to 2 with the null device, remembers which were closed, and
// writes text straight to a descriptor. The filling has to run before the program opens a file.
unsigned closed_at_start = 0; // what the last call found closed

} // namespace

unsigned dosenv_open_standard_descriptors() {
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // With 0 and 2 closed the mask becomes 1 | 4 = 5.
        closed |= 1u << fd;
        // The lowest free number: this one, since those below are open.
        int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    closed_at_start = closed;
    return closed;
}

unsigned dosenv_closed_at_start() {
    return closed_at_start;
}

void dosenv_write_all(int fd, const char *text) {
    if (fd < 0)
        return;
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = write(fd, text, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // written.
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}
