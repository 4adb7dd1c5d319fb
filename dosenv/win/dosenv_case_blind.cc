// SPDX-License-Identifier: ISC
#include "dosenv_case_blind.h"

#include "dosenv_files.h"
#include "dosenv_win.h"

#include <cstring>

namespace {

wchar_t pattern[DOSENV_WIDE_PATH_SIZE]; // the directory, then "\*"
char entry_name[MAX_PATH * 3];          // an entry's name in UTF-8
char best[MAX_PATH * 3];                // the first match in byte order

const char *last_separator(const char *path) {
    const char *found = nullptr;
    for (const char *c = path; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\' || (c == path + 1 && *c == ':'))
            found = c;
    return found;
}

} // namespace

// The file system matches names ignoring case itself; this finds the entry
// that DOS would have, for a caller that asks which one that is.
CaseBlindResult dosenv_find_ignoring_case(const char *path, char *out, std::size_t size) {
    const char *separator = last_separator(path);
    const char *base = separator != nullptr ? separator + 1 : path;
    std::size_t prefix = static_cast<std::size_t>(base - path);
    if (*base == '\0')
        return CASE_BLIND_NONE;
    char directory[DOSENV_PATH_SIZE];
    if (prefix + 2 >= sizeof directory)
        return CASE_BLIND_NO_DIRECTORY;
    std::memcpy(directory, path, prefix);
    std::memcpy(directory + prefix, "*", 2);
    if (!dosenv_win_path(directory, pattern, DOSENV_WIDE_PATH_SIZE))
        return CASE_BLIND_NO_DIRECTORY;
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileExW(pattern, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? CASE_BLIND_NONE : CASE_BLIND_NO_DIRECTORY;
    best[0] = '\0';
    do {
        if (dosenv_win_utf8(entry.cFileName, wcslen(entry.cFileName), entry_name,
                            sizeof entry_name) < 0 ||
            !dosenv_same_ignoring_case(entry_name, base))
            continue;
        if (best[0] == '\0' || std::strcmp(entry_name, best) < 0)
            std::memcpy(best, entry_name, std::strlen(entry_name) + 1);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::size_t length = std::strlen(best);
    if (best[0] == '\0' || prefix + length >= size)
        return CASE_BLIND_NONE;
    std::memmove(out, path, prefix);
    std::memcpy(out + prefix, best, length + 1);
    return CASE_BLIND_FOUND;
}
