// SPDX-License-Identifier: ISC
#include "dosenv_program_path.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Works out the path a program was started by: a bare name is looked up in the entries of PATH in
// order, and the first executable regular file whose path fits is taken. A name that needs no
// search, or is not found, is copied out as given.
bool is_executable_file(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

bool copy_whole(char *to, std::size_t size, const char *from, std::size_t length) {
    // The NUL needs a place too: 8 characters fit a size of 9 but not of 8.
    if (length >= size) {
        if (size > 0)
            to[0] = '\0';
        return false;
    }
    std::memcpy(to, from, length);
    to[length] = '\0';
    return true;
}

} // namespace

bool dosenv_program_path(const char *argv0, char *path, std::size_t size) {
    if (argv0 == nullptr)
        argv0 = "";
    std::size_t name_length = std::strlen(argv0);
    const char *search = std::getenv("PATH");
    if (std::strchr(argv0, '/') != nullptr || name_length == 0 || search == nullptr)
        return copy_whole(path, size, argv0, name_length);
    char candidate[PATH_MAX];
    for (const char *p = search;;) {
        const char *end = std::strchr(p, ':');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
        // An empty entry is the current directory.
        const char *directory = length > 0 ? p : ".";
        std::size_t directory_length = length > 0 ? length : 1;
        // "/usr/bin" and "tool" give 8 + 1 + 4 characters; an entry too long for candidate is
        // passed over.
        if (directory_length + 1 + name_length < sizeof candidate) {
            std::memcpy(candidate, directory, directory_length);
            candidate[directory_length] = '/';
            std::memcpy(candidate + directory_length + 1, argv0, name_length + 1);
            if (is_executable_file(candidate) &&
                copy_whole(path, size, candidate, directory_length + 1 + name_length))
                return true;
        }
        // After the last entry the bare name is the answer, and true then says only that it
        // fitted.
        if (end == nullptr)
            return copy_whole(path, size, argv0, name_length);
        p = end + 1;
    }
}
