// SPDX-License-Identifier: ISC
#include "dosenv_files.h"

#include "dosenv_case_blind.h"
#include "dosenv_posix.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens, reads, seeks and closes files under 16-bit handles that are the POSIX descriptors
// themselves. Opening and the existence check try the name as given first, and only when it is
// missing look for it in another case; both use the one buffer other_case, so each such search may
// overwrite the last. A failed open returns a DOS code and leaves the finer reason in
// open_failure. The read and write loops go on after short transfers and interrupting signals.
static_assert(DOSENV_PATH_SIZE == PATH_MAX);

namespace {

char other_case[PATH_MAX]; // the name found whatever its case
int open_failure = 0;      // why the last failed open failed

std::int16_t failed(std::int16_t code, int reason) {
    open_failure = reason;
    return code;
}

int open_nonblocking(const char *path, int flags) {
    int fd;
    do {
        // Non-blocking, so that a FIFO in a file's place cannot stall the
        // open; it is refused once open.
        fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::int16_t dosenv_open_existing(const char *path, std::uint16_t mode) {
    int flags;
    // Only the low three bits choose the access and the rest are ignored: 0x42 & 0x07 is 2, which
    // opens for reading and writing.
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
        return failed(DOSENV_INVALID_ACCESS, EINVAL);
    }
    int fd = open_nonblocking(path, flags);
    if (fd < 0 && errno == ENOENT) {
        switch (dosenv_find_ignoring_case(path, other_case, sizeof other_case)) {
        case CASE_BLIND_NO_DIRECTORY:
            return failed(DOSENV_PATH_NOT_FOUND, ENOENT);
        case CASE_BLIND_NONE:
            return failed(DOSENV_FILE_NOT_FOUND, ENOENT);
        case CASE_BLIND_FOUND:
            fd = open_nonblocking(other_case, flags);
            break;
        }
    }
    if (fd < 0) {
        // errno is copied once, so that the DOS code and the recorded reason come from the same
        // error.
        int error = errno;
        return failed(dosenv_dos_error(error), error);
    }
    struct stat info;
    std::int16_t refused = 0;
    int reason = 0;
    if (fstat(fd, &info) != 0) {
        refused = DOSENV_ACCESS_DENIED;
        // Taken before the close below, which may set errno itself.
        reason = errno;
    } else if (S_ISDIR(info.st_mode)) {
        refused = DOSENV_ACCESS_DENIED;
        reason = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        refused = DOSENV_FILE_NOT_FOUND; // a FIFO or a device is no file of ours
        reason = DOSENV_NOT_A_FILE;
    } else if (fd > INT16_MAX) {
        // A descriptor of 32768 or more would turn negative in the 16-bit handle.
        refused = DOSENV_NO_HANDLE_LEFT;
        reason = EMFILE;
    }
    if (refused != 0) {
        close(fd);
        return failed(refused, reason);
    }
    // Non-blocking mode was wanted only for the open; the other status flags are kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return static_cast<std::int16_t>(fd);
}

// Meaningful only after a failed open: a successful one leaves the earlier reason in place.
int dosenv_open_failure() {
    return open_failure;
}

bool dosenv_file_exists(const char *path) {
    struct stat info;
    if (stat(path, &info) == 0)
        return S_ISREG(info.st_mode);
    // errno is tested before the search, which may change it, and other_case is used only once the
    // search has reported a match.
    return errno == ENOENT &&
           dosenv_find_ignoring_case(path, other_case, sizeof other_case) == CASE_BLIND_FOUND &&
           stat(other_case, &info) == 0 && S_ISREG(info.st_mode);
}

std::size_t dosenv_read_fully(int fd, void *buffer, std::size_t count, int *error) {
    char *to = static_cast<char *>(buffer);
    std::size_t got = 0;
    *error = 0;
    while (got < count) {
        ssize_t n = read(fd, to + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // What arrived before an error still counts: 300 bytes and then a failed read give 300 with
    // *error set.
    return got;
}

bool dosenv_write_fully(int fd, const void *bytes, std::size_t count) {
    const char *from = static_cast<const char *>(bytes);
    while (count > 0) {
        ssize_t n = write(fd, from, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing reports no error of its own, so a reason is supplied;
            // trying again could loop for ever.
            if (n == 0)
                errno = EIO;
            return false;
        }
        from += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t dosenv_file_read(std::int16_t handle, void *buffer, std::size_t count, int *error) {
    return dosenv_read_fully(handle, buffer, count, error);
}

// Returns the offset itself on success, so negative offsets are turned away first and -1 can only
// mean failure.
std::int32_t dosenv_file_seek(std::int16_t handle, std::int32_t offset) {
    if (handle < 0 || offset < 0)
        return -1;
    off_t reached = lseek(handle, offset, SEEK_SET);
    return reached == static_cast<off_t>(offset) ? offset : -1;
}

std::int16_t dosenv_file_close(std::int16_t handle) {
    if (handle < 0)
        return DOSENV_INVALID_HANDLE;
    // Linux closes the descriptor even when close is interrupted: no retry.
    if (close(handle) != 0 && errno == EBADF)
        return DOSENV_INVALID_HANDLE;
    return 0;
}

std::FILE *dosenv_open_read_stream(const char *path, int *error) {
    std::FILE *stream = std::fopen(path, "rb");
    *error = stream == nullptr ? errno : 0;
    struct stat info;
    if (stream != nullptr && (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode))) {
        // A directory is no file to read, though Linux lets it be opened.
        std::fclose(stream);
        stream = nullptr;
        *error = EISDIR;
    }
    return stream;
}
