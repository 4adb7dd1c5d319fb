// SPDX-License-Identifier: ISC
#include "dos_files.h"

#include "dosenv_environment.h"
#include "dosenv_files.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t LOCAL_NAME_SIZE = DOSENV_PATH_SIZE;

// A successful open leaves the old value in place, so it means something only straight after an
// open that returned -1.
int openFailure = 0; // why the last failed open failed, for DosOpenFailure

std::int16_t OpenFailed(int reason) {
    openFailure = reason;
    return -1;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The name with every "\" turned into "/"; false (errno set) when it does
// not fit or is empty.
bool LocalName(char (&dest)[LOCAL_NAME_SIZE], const char *name) {
    // The search stops at the buffer's size, so n equal to LOCAL_NAME_SIZE means no terminator was
    // found. The longest name taken is one byte shorter, which leaves room for the terminator
    // copied below.
    std::size_t n = strnlen(name, LOCAL_NAME_SIZE);
    if (n == 0 || n == LOCAL_NAME_SIZE) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    std::memcpy(dest, name, n + 1);
    for (std::size_t i = 0; i < n; ++i)
        if (dest[i] == '\\')
            dest[i] = '/';
    return true;
}

} // namespace

std::int16_t DosOpenReadOnly(const char *name) {
    char local[LOCAL_NAME_SIZE];
    if (!LocalName(local, name))
        return OpenFailed(errno);
    std::int16_t handle = dosenv_open_existing(local, DOSENV_READ_DENY_NONE);
    return handle >= 0 ? handle : OpenFailed(dosenv_open_failure());
}

int DosOpenFailure() {
    return openFailure;
}

std::int32_t DosSeek(std::int16_t handle, std::int32_t offset) {
    return dosenv_file_seek(handle, offset);
}

std::int32_t DosRead(std::int16_t handle, void *dest, std::int32_t length) {
    // A negative length must be turned away before the cast to size_t, which would make it a huge
    // count.
    if (handle < 0 || length < 0)
        return -1;
    int error = 0;
    std::size_t done = dosenv_file_read(handle, dest, static_cast<std::size_t>(length), &error);
    // An error discards the count, even when some bytes had already arrived.
    return error != 0 ? -1 : static_cast<std::int32_t>(done);
}

void DosClose(std::int16_t handle) {
    if (handle >= 0)
        dosenv_file_close(handle);
}

bool DosFileExists(const char *name) {
    char local[LOCAL_NAME_SIZE];
    return LocalName(local, name) && dosenv_file_exists(local);
}

bool DosCurrentDirectory(char *dest, std::size_t size) {
    return dosenv_current_directory(dest, size);
}

// Builds the path in dest as steps that each bring their own leading "/", with used as the length
// so far. From /work, "a\.\b\..\c" gives /work/a/c. After a false return dest may hold an
// unfinished path.
bool DosFullPath(char *dest, std::size_t size, const char *path) {
    char local[LOCAL_NAME_SIZE];
    // The shortest result, "/", needs two bytes. LocalName also refuses an empty path, which the
    // look at the path's last character below relies on.
    if (size < 2 || !LocalName(local, path))
        return false;
    std::size_t used = 0;
    if (local[0] != '/') {
        if (!dosenv_current_directory(dest, size))
            return false;
        used = std::strlen(dest);
        // Kept, the root's "/" would be doubled by the first step's own.
        if (used == 1) // the root
            used = 0;
    }
    // Appends the steps one by one; ".." takes the last step back off.
    const char *p = local;
    while (*p != '\0') {
        while (*p == '/')
            ++p;
        const char *end = p;
        while (*end != '\0' && *end != '/')
            ++end;
        std::size_t length = static_cast<std::size_t>(end - p);
        if (length == 0 || (length == 1 && p[0] == '.')) {
            // nothing to add
        } else if (length == 2 && p[0] == '.' && p[1] == '.') {
            // Drops the step's text, then its "/": /work/b goes from 7 to 5. At the root used
            // stays 0.
            while (used > 0 && dest[used - 1] != '/')
                --used;
            if (used > 0)
                --used;
        } else {
            // Counts the "/" and keeps a byte for the terminator: with size 8, "usr" takes used to
            // 4, then "local" would need 10 and fails.
            if (used + 1 + length >= size)
                return false;
            dest[used++] = '/';
            std::memcpy(dest + used, p, length);
            used += length;
        }
        p = end;
    }
    // A name that ends in a separator names a directory, and keeps it.
    bool trailing = IsSeparator(path[std::strlen(path) - 1]);
    if (used == 0 || trailing) {
        if (used + 1 >= size)
            return false;
        dest[used++] = '/';
    }
    dest[used] = '\0';
    return true;
}
