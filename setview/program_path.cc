// SPDX-License-Identifier: ISC
#include "program_path.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char foundPath[PATH_MAX]; // the file found along PATH

bool IsExecutableFile(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

} // namespace

const char *ProgramPath(const char *argv0) {
    if (argv0 == nullptr)
        return "";
    const char *search = std::getenv("PATH");
    if (std::strchr(argv0, '/') != nullptr || *argv0 == '\0' || search == nullptr)
        return argv0;
    std::size_t name_length = std::strlen(argv0);
    for (const char *p = search;;) {
        const char *end = std::strchr(p, ':');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
        // An empty entry is the current directory.
        const char *directory = length > 0 ? p : ".";
        std::size_t directory_length = length > 0 ? length : 1;
        if (directory_length + 1 + name_length < sizeof foundPath) {
            std::memcpy(foundPath, directory, directory_length);
            foundPath[directory_length] = '/';
            std::memcpy(foundPath + directory_length + 1, argv0, name_length + 1);
            if (IsExecutableFile(foundPath))
                return foundPath;
        }
        if (end == nullptr)
            return argv0;
        p = end + 1;
    }
}
