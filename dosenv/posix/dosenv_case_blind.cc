// SPDX-License-Identifier: ISC
#include "dosenv_case_blind.h"

#include <climits>
#include <cstring>
#include <dirent.h>

// Finds the directory entry that matches the last component of path when case is ignored, and
// writes path with that entry's own spelling to out. Only the last component is searched for; the
// directory before it must exist as spelled. A path ending in a slash finds nothing.
CaseBlindResult dosenv_find_ignoring_case(const char *path, char *out, std::size_t size) {
    const char *slash = std::strrchr(path, '/');
    const char *base = slash != nullptr ? slash + 1 : path;
    std::size_t prefix = static_cast<std::size_t>(base - path);
    if (*base == '\0')
        return CASE_BLIND_NONE;
    char directory[PATH_MAX];
    if (slash == nullptr) {
        std::strcpy(directory, ".");
    } else if (slash == path) {
        std::strcpy(directory, "/");
    } else {
        std::size_t length = static_cast<std::size_t>(slash - path);
        if (length >= sizeof directory)
            return CASE_BLIND_NO_DIRECTORY;
        std::memcpy(directory, path, length);
        directory[length] = '\0';
    }
    DIR *dir = opendir(directory);
    if (dir == nullptr)
        return CASE_BLIND_NO_DIRECTORY;
    char best[NAME_MAX + 1] = "";
    while (const dirent *entry = readdir(dir)) {
        if (!dosenv_same_ignoring_case(entry->d_name, base))
            continue;
        std::size_t length = strnlen(entry->d_name, sizeof best);
        // The lowest match in byte order wins, so the answer doesn't depend on the order readdir
        // gives: README beats readme.
        if (length < sizeof best && (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0))
            std::memcpy(best, entry->d_name, length + 1);
    }
    closedir(dir);
    std::size_t length = std::strlen(best);
    // The sum leaves out the terminator: prefix 4 and length 6 need size 11.
    if (best[0] == '\0' || prefix + length >= size)
        return CASE_BLIND_NONE;
    // memmove lets out be path itself.
    std::memmove(out, path, prefix);
    std::memcpy(out + prefix, best, length + 1);
    return CASE_BLIND_FOUND;
}
