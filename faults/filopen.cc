// SPDX-License-Identifier: ISC
#include "fil.h"

#include "dosenv_case_blind.h"
#include "dosenv_reason.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char other_case[PATH_MAX]; // the name found whatever its case
int open_failure = 0;      // why the last failed open failed

// Sets the reason together with the code, so each failing return of fil_open goes through here. A
// successful open leaves the previous reason standing.
int16_t failed(int16_t code, int reason) {
    open_failure = reason;
    return code;
}

int open_existing(const char *path, int flags) {
    int fd;
    do {
        // Non-blocking, so that a FIFO in a file's place cannot stall the
        // open; it is refused below.
        fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
        return failed(FIL_INVALID_ACCESS, EINVAL);
    }
    int fd = open_existing(path, flags);
    // Only a missing name starts the caseless search; a file that exists but cannot be opened
    // keeps its own error.
    if (fd < 0 && errno == ENOENT) {
        switch (dosenv_find_ignoring_case(path, other_case, sizeof other_case)) {
        case CASE_BLIND_NO_DIRECTORY:
            return failed(FIL_PATH_NOT_FOUND, ENOENT);
        case CASE_BLIND_NONE:
            return failed(FIL_FILE_NOT_FOUND, ENOENT);
        case CASE_BLIND_FOUND:
            fd = open_existing(other_case, flags);
            break;
        }
    }
    if (fd < 0) {
        // Read once, so that the DOS code and the recorded reason come from the same errno.
        int error = errno;
        return failed(fil_error(error), error);
    }
    struct stat info;
    int16_t refused = 0;
    int reason = 0;
    if (fstat(fd, &info) != 0) {
        refused = FIL_ACCESS_DENIED;
        reason = errno;
    } else if (S_ISDIR(info.st_mode)) {
        // Met with read access only: opening a directory for writing already fails with EISDIR
        // above.
        refused = FIL_ACCESS_DENIED;
        reason = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        refused = FIL_FILE_NOT_FOUND; // a FIFO or a device is no file of ours
        reason = DOSENV_NOT_A_FILE;
    } else if (fd > INT16_MAX) {
        // A descriptor of 40000 would wrap to -25536 as an int16_t and look like an error code.
        refused = FIL_NO_HANDLE_LEFT;
        reason = EMFILE;
    }
    if (refused != 0) {
        close(fd);
        return failed(refused, reason);
    }
    // Non-blocking mode was wanted for the open alone; fil_read has no case for EAGAIN and would
    // report it as an error.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return static_cast<int16_t>(fd);
}

int fil_open_failure() {
    return open_failure;
}
