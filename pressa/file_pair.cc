// SPDX-License-Identifier: ISC
#include "file_pair.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int open_input_file(const char *name, struct stat *info) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, info) != 0 || S_ISDIR(info->st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int open_output_file(const char *name, const struct stat *input_info) {
    struct stat info;
    if (stat(name, &info) == 0 && info.st_dev == input_info->st_dev &&
        info.st_ino == input_info->st_ino)
        return -1;
    return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool write_all(int fd, const unsigned char *bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}
