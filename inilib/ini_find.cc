// SPDX-License-Identifier: ISC
// Finding a file of one kind: its name, whether it opens, and whether its
// header is of that kind. A finder never leaves its file open.
#include "dos_files.h"
#include "dosenv_environment.h"
#include "ini_internal.h"

#include <cerrno>
#include <cstring>

namespace {

const char EMPTY_NAME[] = "BREMPTY.INI";
const char SINGLE_NAME[] = "BRSINGLE.INI";
const char USER_NAME[] = "BRUSER.INI";
const char NETWORK_NAME[] = "BRNET.INI";

// Reads the header of an open file, closes the file and checks the pair;
// copies the name on success.
std::int16_t CheckKind(char (&dest)[INI_NAME_SIZE], const char (&name)[INI_NAME_SIZE],
                       std::int16_t handle, std::uint8_t install_type, std::uint8_t file_type) {
    IniFileHeader header;
    std::int16_t result = ReadIniHeader(handle, &header);
    DosClose(handle);
    if (result != INI_OK)
        return INI_READ_FAILED;
    if (header.InstallType != install_type || header.INIFileType != file_type)
        return INI_WRONG_KIND;
    std::memcpy(dest, name, INI_NAME_SIZE);
    return INI_OK;
}

// Notes what the finder tried, and returns its result.
std::int16_t Noted(IniAttempt *attempt, std::int16_t result, const char (&name)[INI_NAME_SIZE],
                   int error) {
    if (attempt != nullptr) {
        attempt->result = result;
        attempt->error = error;
        std::memcpy(attempt->name, name, INI_NAME_SIZE);
    }
    return result;
}

// Starts an attempt with no name passed over yet.
void ForgetLongName(IniAttempt *attempt) {
    if (attempt != nullptr) {
        attempt->longNameLength = 0;
        attempt->longName[0] = '\0';
    }
}

std::int16_t FindInProgramDirectory(char (&dest)[INI_NAME_SIZE], const char *file_name,
                                    std::int16_t open_failure, std::uint8_t install_type,
                                    std::uint8_t file_type, IniAttempt *attempt) {
    dest[0] = '\0';
    ForgetLongName(attempt);
    char name[INI_NAME_SIZE];
    // A name too long to form is a file that cannot be opened; the caller
    // may still tell which name it was.
    if (!JoinPath(name, "", IniLibrary.programDirectory, file_name)) {
        if (attempt != nullptr && JoinPathWithin(attempt->longName, sizeof attempt->longName, "",
                                                 IniLibrary.programDirectory, file_name))
            attempt->longNameLength = std::strlen(attempt->longName);
        return Noted(attempt, open_failure, name, ENAMETOOLONG);
    }
    std::int16_t handle = DosOpenReadOnly(name);
    if (handle < 0)
        return Noted(attempt, open_failure, name, DosOpenFailure());
    return Noted(attempt, CheckKind(dest, name, handle, install_type, file_type), name, 0);
}

// The directory (length characters of text) joined with the user's file
// name into name (size bytes), a backslash between them unless the
// directory ends in one of the separators; the length of the whole name,
// which is formed only when it fits.
std::size_t JoinUserName(char *name, std::size_t size, const char *directory, std::size_t length,
                         const char *separators) {
    bool separated = std::strchr(separators, directory[length - 1]) != nullptr;
    std::size_t used = length + (separated ? 0 : 1);
    std::size_t whole = used + sizeof USER_NAME - 1;
    name[0] = '\0';
    if (whole < size) {
        std::memcpy(name, directory, length);
        if (!separated)
            name[length] = '\\';
        std::memcpy(name + used, USER_NAME, sizeof USER_NAME);
    }
    return whole;
}

// Whether the directory (length characters of text) holds the user's file,
// found by the name that JoinUserName forms. A name that would pass 65
// characters is never opened: the first such that names a file is noted in
// the attempt, so that the caller can tell why the search missed it.
bool UserFileIn(char (&found)[INI_NAME_SIZE], const char *directory, std::size_t length,
                const char *separators, IniAttempt *attempt) {
    found[0] = '\0';
    if (length == 0)
        return false;
    if (JoinUserName(found, sizeof found, directory, length, separators) <= INI_NAME_MAX)
        return DosFileExists(found);
    if (attempt->longNameLength == 0) {
        std::size_t whole = JoinUserName(attempt->longName, sizeof attempt->longName, directory,
                                         length, separators);
        if (whole < sizeof attempt->longName && DosFileExists(attempt->longName))
            attempt->longNameLength = whole;
        else
            attempt->longName[0] = '\0';
    }
    return false;
}

bool FindInCurrentDirectory(char (&found)[INI_NAME_SIZE], IniAttempt *attempt) {
    // Taken whole however long, so that a name too long to use is told.
    char directory[INI_LONG_NAME_SIZE];
    if (!DosCurrentDirectory(directory, sizeof directory))
        return false;
    return UserFileIn(found, directory, std::strlen(directory), "/\\", attempt);
}

// The first directory of the list (";" between directories) that holds the
// user's file. Empty entries hold nothing.
bool FindAlongList(char (&found)[INI_NAME_SIZE], const char *list, IniAttempt *attempt) {
    const char *p = list;
    for (;;) {
        const char *end = std::strchr(p, ';');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (UserFileIn(found, p, length, "/\\:", attempt))
            return true;
        if (end == nullptr)
            return false;
        p = end + 1;
    }
}

} // namespace

bool IniInstallationIn(const char *directory) {
    const char *const file_names[] = {NETWORK_NAME, SINGLE_NAME};
    for (const char *file_name : file_names) {
        char name[INI_NAME_SIZE];
        if (JoinPath(name, "", directory, file_name) && DosFileExists(name))
            return true;
    }
    return false;
}

std::int16_t FindEmptyIni(char (&dest)[INI_NAME_SIZE]) {
    return FindInProgramDirectory(dest, EMPTY_NAME, INI_CANNOT_OPEN, INSTALL_NONE, INI_FILE_EMPTY,
                                  nullptr);
}

std::int16_t FindSingleIni(char (&dest)[INI_NAME_SIZE]) {
    return FindInProgramDirectory(dest, SINGLE_NAME, INI_NOT_FOUND, INSTALL_SINGLE_USER,
                                  INI_FILE_USER, &IniLibrary.singleAttempt);
}

std::int16_t FindNetIni(char (&dest)[INI_NAME_SIZE]) {
    return FindInProgramDirectory(dest, NETWORK_NAME, INI_NO_NETWORK_FILE, INSTALL_NETWORK,
                                  INI_FILE_NETWORK, &IniLibrary.networkAttempt);
}

std::int16_t FindUserIni(char (&dest)[INI_NAME_SIZE]) {
    IniAttempt *attempt = &IniLibrary.userAttempt;
    dest[0] = '\0';
    ForgetLongName(attempt);
    char name[INI_NAME_SIZE];
    JoinPath(name, "", nullptr, USER_NAME);
    std::int16_t handle = DosOpenReadOnly(name);
    if (handle < 0) {
        // Not in the current directory by its bare name: searched for there
        // by the directory's full path, then along BRUSER.
        const char *list = dosenv_environment("BRUSER");
        if (!FindInCurrentDirectory(name, attempt) &&
            (list == nullptr || !FindAlongList(name, list, attempt))) {
            name[0] = '\0';
            return Noted(attempt, INI_NOT_FOUND, name, ENOENT);
        }
        handle = DosOpenReadOnly(name);
        if (handle < 0)
            return Noted(attempt, INI_NOT_FOUND, name, DosOpenFailure());
    }
    return Noted(attempt, CheckKind(dest, name, handle, INSTALL_NETWORK, INI_FILE_USER), name, 0);
}
