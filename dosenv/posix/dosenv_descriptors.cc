// SPDX-License-Identifier: ISC
#include "dosenv_descriptors.h"

#include "dosenv_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Fills closed standard descriptors with /dev/null, remembers which they were, and tests and
// writes streams. The filling has to come before other files are opened, or one of them could land
// on 0, 1 or 2 and receive output meant for a standard stream.
unsigned closed_at_start = 0; // what the last call found closed

// Only write(2): this also runs in signal handlers.
void write_bytes(int fd, const char *bytes, std::size_t count) {
    while (count > 0) {
        ssize_t w = write(fd, bytes, count);
        if (w < 0 && errno == EINTR)
            continue;
        // The error goes no further: callers are not told that bytes were lost.
        if (w <= 0)
            return;
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes += w;
        count -= static_cast<std::size_t>(w);
    }
}

} // namespace

unsigned dosenv_open_standard_descriptors() {
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // One bit per descriptor: 0 and 2 closed give 1 | 4 = 5.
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

bool dosenv_is_terminal(DosenvStandardStream stream) {
    return isatty(stream) == 1;
}

bool dosenv_stream_is_terminal(std::FILE *stream) {
    return isatty(fileno(stream)) == 1;
}

void dosenv_write_standard(DosenvStandardStream stream, const char *bytes, std::size_t count) {
    write_bytes(stream, bytes, count);
}

void dosenv_write_all(int fd, const char *text) {
    if (fd >= 0)
        write_bytes(fd, text, std::strlen(text));
}
