// SPDX-License-Identifier: ISC
// Standard descriptors closed at start: each one is opened on /dev/null
// before the program opens a file, so that no file takes its number, and
// the caller learns which were closed.
#include "dosenv_descriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool is_dev_null(int fd) {
    struct stat of_fd, null;
    return fstat(fd, &of_fd) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(of_fd.st_mode) &&
           of_fd.st_rdev == null.st_rdev;
}

// In a child: closes the descriptors of the mask, lets the layer mend them,
// then opens a file. Exit status: 0 when all went as it should.
int run_with_closed(unsigned closed) {
    pid_t pid = fork();
    if (pid == 0) {
        for (int fd = 0; fd <= 2; ++fd)
            if ((closed & (1u << fd)) != 0)
                close(fd);
        if (dosenv_open_standard_descriptors() != closed)
            _exit(1);
        for (int fd = 0; fd <= 2; ++fd)
            if ((closed & (1u << fd)) != 0 && !is_dev_null(fd))
                _exit(2);
        int file = open("/proc/self/cmdline", O_RDONLY);
        _exit(file > 2 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullFirst) {
    for (unsigned closed = 0; closed < 8; ++closed)
        EXPECT_EQ(run_with_closed(closed), 0) << "closed mask " << closed;
}

} // namespace
