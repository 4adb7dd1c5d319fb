// SPDX-License-Identifier: ISC
// Opening an installation's files, or one named file, and keeping them open
// for the reading operations.
#include "dos_files.h"
#include "ini_internal.h"

namespace {

using Finder = std::int16_t (*)(char (&)[INI_NAME_SIZE]);

// Finds the file, opens it again and reads its header; the handle is kept
// only on success. The attempt (which the finder has filled) gets the
// result.
std::int16_t OpenFound(Finder find, IniAttempt *attempt, std::int16_t *handle,
                       IniFileHeader *header) {
    *handle = -1;
    char name[INI_NAME_SIZE];
    std::int16_t result = find(name);
    if (result != INI_OK)
        return result;
    std::int16_t opened = DosOpenReadOnly(name);
    if (opened < 0) {
        attempt->error = DosOpenFailure();
        return attempt->result = INI_CANNOT_OPEN;
    }
    result = ReadIniHeader(opened, header);
    if (result != INI_OK) {
        DosClose(opened);
        return attempt->result = result;
    }
    *handle = opened;
    return INI_OK;
}

void CloseHandle(std::int16_t *handle) {
    DosClose(*handle);
    *handle = -1;
}

} // namespace

std::int16_t OpenSingleIni(std::int16_t *handle, IniFileHeader *header) {
    return OpenFound(FindSingleIni, &IniLibrary.singleAttempt, handle, header);
}

std::int16_t OpenUserIni(std::int16_t *handle, IniFileHeader *header) {
    return OpenFound(FindUserIni, &IniLibrary.userAttempt, handle, header);
}

std::int16_t OpenNetIni(std::int16_t *handle, IniFileHeader *header) {
    return OpenFound(FindNetIni, &IniLibrary.networkAttempt, handle, header);
}

std::int16_t OpenNetworkPair() {
    std::int16_t result = OpenNetIni(&IniLibrary.networkHandle, &IniLibrary.networkHeader);
    if (result != INI_OK)
        return result;
    result = OpenUserIni(&IniLibrary.primaryHandle, &IniLibrary.primaryHeader);
    if (result != INI_OK) {
        CloseHandle(&IniLibrary.networkHandle);
        return result;
    }
    IniLibrary.fontCount = 0;
    if (BuildFontIndex() != INI_OK) {
        CloseHandle(&IniLibrary.primaryHandle);
        CloseHandle(&IniLibrary.networkHandle);
        return INI_CANNOT_MERGE;
    }
    return INI_OK;
}

std::int16_t OpenIniFile() {
    IniLibrary.networkAttempt = IniAttempt{};
    IniLibrary.userAttempt = IniAttempt{};
    IniLibrary.singleAttempt = IniAttempt{};
    if (OpenNetworkPair() == INI_OK) {
        IniLibrary.installation = INSTALL_NETWORK;
        return INI_OK;
    }
    // Whatever kept the network installation from opening, a single-user
    // one may still be there; only its result is reported.
    std::int16_t result = OpenSingleIni(&IniLibrary.primaryHandle, &IniLibrary.primaryHeader);
    if (result == INI_OK) {
        IniLibrary.installation = INSTALL_SINGLE_USER;
        return INI_OK;
    }
    IniLibrary.primaryHandle = -1;
    IniLibrary.networkHandle = -1;
    return result;
}

std::int16_t OpenOneIniFile(const char *name) {
    IniLibrary.mode = OneFile;
    IniLibrary.oneFileError = 0;
    IniLibrary.primaryHandle = DosOpenReadOnly(name);
    if (IniLibrary.primaryHandle < 0) {
        IniLibrary.primaryHandle = -1;
        IniLibrary.oneFileError = DosOpenFailure();
        return INI_CANNOT_OPEN;
    }
    return ReadIniHeader(IniLibrary.primaryHandle, &IniLibrary.primaryHeader);
}
