// SPDX-License-Identifier: ISC
// Names of the library: the program directory and joined file names, each at
// most 65 characters.
#include "dos_files.h"
#include "ini_internal.h"

#include <cstring>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Appends text to dest (size bytes) at *used; false, leaving dest as it
// was, when the name would not fit with its terminator.
bool Append(char *dest, std::size_t size, std::size_t *used, const char *text) {
    std::size_t length = strnlen(text, size);
    if (*used + length >= size)
        return false;
    std::memcpy(dest + *used, text, length);
    *used += length;
    dest[*used] = '\0';
    return true;
}

} // namespace

std::int16_t ExtractPath(char (&dest)[INI_NAME_SIZE], const char *path) {
    dest[0] = '\0';
    std::size_t length = strnlen(path, INI_NAME_SIZE);
    if (length == INI_NAME_SIZE || DosNameLength(path, length) > INI_NAME_MAX)
        return INI_NOT_FOUND;
    // A full path of at most 64 characters, or else the path as given.
    if (!DosFullPath(dest, INI_NAME_SIZE, path) ||
        DosNameLength(dest, std::strlen(dest)) > INI_NAME_MAX - 1)
        std::memcpy(dest, path, length + 1);
    std::size_t cut = 0;
    for (std::size_t i = 0; dest[i] != '\0'; ++i)
        if (IsSeparator(dest[i]))
            cut = i + 1;
    dest[cut] = '\0';
    return INI_OK;
}

bool JoinPathWithin(char *dest, std::size_t size, const char *drive, const char *directory,
                    const char *name) {
    std::size_t used = 0;
    dest[0] = '\0';
    bool fits = true;
    if (drive != nullptr) {
        fits = fits && Append(dest, size, &used, drive);
        if (fits && std::strlen(drive) == 1)
            fits = Append(dest, size, &used, ":");
    }
    if (fits && directory != nullptr) {
        fits = Append(dest, size, &used, directory);
        if (fits && used > 0 && directory[0] != '\0' && !IsSeparator(dest[used - 1]))
            fits = Append(dest, size, &used, "\\");
    }
    if (fits && name != nullptr)
        fits = Append(dest, size, &used, name);
    if (!fits)
        dest[0] = '\0';
    return fits;
}

bool JoinPath(char (&dest)[INI_NAME_SIZE], const char *drive, const char *directory,
              const char *name) {
    if (JoinPathWithin(dest, INI_NAME_SIZE, drive, directory, name) &&
        DosNameLength(dest, std::strlen(dest)) <= INI_NAME_MAX)
        return true;
    dest[0] = '\0';
    return false;
}
