// SPDX-License-Identifier: ISC
#include "fil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char other_case[PATH_MAX]; // the name found whatever its case

// Looks in the file's directory for a name that differs from it only in
// case; the first in byte order when there are several. Returns the full
// path, an empty path when there is none, or null when the directory itself
// cannot be read.
const char *find_other_case(const char *path) {
    const char *slash = std::strrchr(path, '/');
    const char *base = slash != nullptr ? slash + 1 : path;
    std::size_t dir_length = slash != nullptr ? static_cast<std::size_t>(slash - path) : 0;
    char dir[PATH_MAX];
    if (dir_length + 1 > sizeof dir)
        return nullptr;
    if (slash == nullptr)
        std::strcpy(dir, ".");
    else if (dir_length == 0)
        std::strcpy(dir, "/");
    else
        std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(dir_length), path);

    DIR *d = opendir(dir);
    if (d == nullptr)
        return nullptr;
    char best[NAME_MAX + 1] = "";
    while (const dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, base) == 0 &&
            (best[0] == '\0' || std::strcmp(e->d_name, best) < 0))
            std::snprintf(best, sizeof best, "%s", e->d_name);
    }
    closedir(d);
    other_case[0] = '\0';
    if (best[0] != '\0' &&
        std::snprintf(other_case, sizeof other_case, "%.*s%s", static_cast<int>(base - path), path,
                      best) >= static_cast<int>(sizeof other_case))
        other_case[0] = '\0';
    return other_case;
}

int open_existing(const char *path, int flags) {
    int fd;
    do {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

int16_t fil_open(const char *path, uint16_t mode) {
    int flags;
    switch (mode & 0x07) {
    case 0:
        flags = O_RDONLY;
        break;
    case 1:
        flags = O_WRONLY;
        break;
    case 2:
        flags = O_RDWR;
        break;
    default:
        return FIL_INVALID_ACCESS;
    }
    int fd = open_existing(path, flags);
    if (fd < 0 && errno == ENOENT) {
        const char *found = find_other_case(path);
        if (found == nullptr)
            return FIL_PATH_NOT_FOUND;
        if (found[0] == '\0')
            return FIL_FILE_NOT_FOUND;
        fd = open_existing(found, flags);
    }
    if (fd < 0)
        return fil_error(errno);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return FIL_ACCESS_DENIED;
    }
    if (fd > INT16_MAX) {
        close(fd);
        return FIL_NO_HANDLE_LEFT;
    }
    return static_cast<int16_t>(fd);
}
