// SPDX-License-Identifier: ISC
#include "open_reason.h"

#include "dosenv_reason.h"
#include "inilib.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char PROGRAM[] = "setview";

// A directory as the finders used it: empty is the current directory.
void AddDirectory(const char *directory) {
    if (directory == nullptr || directory[0] == '\0')
        dosenv_reason_add("the current directory");
    else
        dosenv_reason_add_name(directory);
}

// The directories an installation was looked for in: the program's, and
// the configuration directory that took its place.
void AddDirectories(const char *programDirectory, const char *configDirectory) {
    AddDirectory(programDirectory);
    if (configDirectory != nullptr && std::strcmp(configDirectory, programDirectory) != 0) {
        dosenv_reason_add(" or ");
        AddDirectory(configDirectory);
    }
}

// Whether the finder found no such file at all.
bool Missing(const IniAttempt &attempt) {
    return attempt.result != INI_OK && attempt.result != INI_WRONG_KIND &&
           attempt.result != INI_READ_FAILED && attempt.error == ENOENT;
}

// What is wrong with a file the finder did find (or could not name).
void AddProblem(const IniAttempt &attempt, const char *fileName, const char *kind,
                const char *directory) {
    if (attempt.name[0] == '\0') {
        dosenv_reason_add(fileName);
        dosenv_reason_add(" in ");
        AddDirectory(directory);
        dosenv_reason_add(": the name would pass 65 characters");
        return;
    }
    dosenv_reason_add_name(attempt.name);
    dosenv_reason_add(": ");
    if (attempt.result == INI_WRONG_KIND) {
        dosenv_reason_add("not ");
        dosenv_reason_add(kind);
    } else if (attempt.result == INI_READ_FAILED) {
        dosenv_reason_add("its 56-byte header cannot be read");
    } else {
        dosenv_reason_add_error(attempt.error);
    }
}

// Where the user's file was looked for: the current directory, then along
// BRUSER.
void AddUserSearch() {
    dosenv_reason_add("no BRUSER.INI in the current directory ");
    char current[PATH_MAX];
    if (getcwd(current, sizeof current) != nullptr) {
        dosenv_reason_add_name(current);
        if (std::strcmp(current, "/") != 0)
            dosenv_reason_add("/");
    }
    dosenv_reason_add(" or along BRUSER");
    const char *list = std::getenv("BRUSER");
    if (list == nullptr) {
        dosenv_reason_add(", which is not set");
    } else {
        dosenv_reason_add(" (");
        dosenv_reason_add_name(list);
        dosenv_reason_add(")");
    }
}

} // namespace

void TellPathTooLong(const char *path) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin(PROGRAM);
    dosenv_reason_add_name(path);
    dosenv_reason_add(": the path is ");
    dosenv_reason_add_number(static_cast<long>(std::strlen(path)));
    dosenv_reason_add(" characters long, and setview takes at most ");
    dosenv_reason_add_number(INI_NAME_MAX);
    dosenv_reason_add("; start it through a shorter path or a link to it");
    dosenv_reason_tell(true);
}

void TellFileNotOpened(const char *name, std::int16_t result) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin(PROGRAM);
    dosenv_reason_add_name(name);
    dosenv_reason_add(": ");
    if (result == INI_READ_FAILED)
        dosenv_reason_add("its 56-byte header cannot be read");
    else
        dosenv_reason_add_error(GetIniOpenAttempts().oneFileError);
    dosenv_reason_tell(true);
}

void TellNoInstallation(const char *programDirectory, const char *configDirectory) {
    if (!dosenv_reason_wanted())
        return;
    const IniOpenAttempts tried = GetIniOpenAttempts();
    const IniAttempt &network = tried.network;
    const IniAttempt &user = tried.user;
    const IniAttempt &single = tried.single;
    const char *used = tried.directory;

    dosenv_reason_begin(PROGRAM);
    dosenv_reason_add("no installation: ");
    if (Missing(network) && Missing(single)) {
        dosenv_reason_add("neither BRNET.INI nor BRSINGLE.INI in ");
        AddDirectories(programDirectory, configDirectory);
        dosenv_reason_tell(true);
        return;
    }
    if (Missing(network)) {
        dosenv_reason_add("no BRNET.INI in ");
        AddDirectories(programDirectory, configDirectory);
    } else if (network.result != INI_OK) {
        AddProblem(network, "BRNET.INI", "a network file", used);
    } else {
        dosenv_reason_add_name(network.name);
        if (user.result == INI_OK) {
            // Both opened: only their fonts can have kept them apart.
            dosenv_reason_add(" and ");
            dosenv_reason_add_name(user.name);
            dosenv_reason_add(": more than 50 fonts to merge");
        } else {
            dosenv_reason_add(" but ");
            if (Missing(user))
                AddUserSearch();
            else
                AddProblem(user, "BRUSER.INI", "a network user's file", nullptr);
        }
    }
    dosenv_reason_add("; ");
    if (Missing(single)) {
        dosenv_reason_add("no BRSINGLE.INI in ");
        AddDirectories(programDirectory, configDirectory);
    } else {
        AddProblem(single, "BRSINGLE.INI", "a single-user file", used);
    }
    dosenv_reason_tell(true);
}
