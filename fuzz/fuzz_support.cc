// SPDX-License-Identifier: ISC
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

void use_sinks() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Text already buffered must leave through the old output; after the dup2 below it would end
    // up in the sink.
    std::fflush(stdout);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    check(null >= 0, "/dev/null cannot be opened");
    check(dup2(null, STDIN_FILENO) == STDIN_FILENO && dup2(null, STDOUT_FILENO) == STDOUT_FILENO,
          "the sinks cannot be set up");
    close(null);
}

const testkit::ScratchDir &scratch() {
    static const testkit::ScratchDir dir;
    return dir;
}

std::string write_file(const std::string &name, const std::uint8_t *data, std::size_t size) {
    return scratch().write(name, std::string(reinterpret_cast<const char *>(data), size));
}

int lowest_free_descriptor() {
    // POSIX open hands out the lowest free number, and the close frees it again, so the number
    // serves for comparison and not for use.
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    check(fd >= 0, "/dev/null cannot be opened");
    close(fd);
    return fd;
}

void check(bool condition, const char *what) {
    if (condition)
        return;
    // Standard error, because use_sinks has turned standard output away.
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
