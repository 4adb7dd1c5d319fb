// SPDX-License-Identifier: ISC
// The library's one state, its settings and the read that every access to a
// file goes through.
#include "dos_files.h"
#include "ini_internal.h"

IniLibraryState IniLibrary;

void SetIniDirectory(const char *directory) {
    IniLibrary.programDirectory = directory;
}

std::int16_t SetIniMode(std::int16_t mode) {
    IniLibrary.mode = mode;
    return mode;
}

std::int16_t SeekAndRead(std::int16_t handle, std::int32_t offset, std::int32_t length,
                         void *dest) {
    if (DosSeek(handle, offset) != offset)
        return INI_READ_FAILED;
    if (DosRead(handle, dest, length) != length)
        return INI_READ_FAILED;
    return INI_OK;
}

std::int16_t ReadIniHeader(std::int16_t handle, IniFileHeader *dest) {
    return SeekAndRead(handle, 0, INI_HEADER_SIZE, dest);
}

IniOpenAttempts GetIniOpenAttempts() {
    return {IniLibrary.programDirectory, IniLibrary.installation,  IniLibrary.networkAttempt,
            IniLibrary.userAttempt,      IniLibrary.singleAttempt, IniLibrary.oneFileError};
}
