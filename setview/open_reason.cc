// SPDX-License-Identifier: ISC
#include "open_reason.h"

#include "dosenv_environment.h"
#include "dosenv_files.h"
#include "dosenv_reason.h"
#include "inilib.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char PROGRAM[] = "setview";

// A directory as the finders used it: empty is the current directory.
void AddDirectory(const char *directory) {
    // Null reads the same as empty; TellNoInstallation relies on this for BRUSER.INI.
    if (directory == nullptr || directory[0] == '\0')
        dosenv_reason_add("the current directory");
    else
        dosenv_reason_add_name(directory);
}

// The directories an installation was looked for in: the program's, and
// the configuration directory that took its place.
void AddDirectories(const char *programDirectory, const char *configDirectory) {
    AddDirectory(programDirectory);
    // Names the second directory only if it differs, so that no message says the same place twice.
    // strcmp needs a non-null programDirectory whenever there is a configDirectory.
    if (configDirectory != nullptr && std::strcmp(configDirectory, programDirectory) != 0) {
        dosenv_reason_add(" or ");
        AddDirectory(configDirectory);
    }
}

// Whether the finder found no such file at all.
bool Missing(const IniAttempt &attempt) {
    // A wrong kind or an unreadable header means that a file was there, so error is not consulted
    // for them. Another error, such as EACCES, is not missing either and is left to AddProblem to
    // show.
    return attempt.result != INI_OK && attempt.result != INI_WRONG_KIND &&
           attempt.result != INI_READ_FAILED && attempt.error == ENOENT;
}

// A name or path past the library's 65 characters: which, and how long.
void AddTooLong(const char *name, const char *what, std::size_t length) {
    dosenv_reason_add_name(name);
    dosenv_reason_add(": the ");
    dosenv_reason_add(what);
    dosenv_reason_add(" is ");
    dosenv_reason_add_number(static_cast<long>(length));
    dosenv_reason_add(" characters long, and setview takes at most ");
    dosenv_reason_add_number(INI_NAME_MAX);
}

// What is wrong with a file the finder did find (or could not name).
void AddProblem(const IniAttempt &attempt, const char *kind) {
    if (attempt.longNameLength > 0) {
        AddTooLong(attempt.longName, "name", attempt.longNameLength);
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
// BRUSER, and the file passed over there for the length of its name.
void AddUserSearch(const IniAttempt &user) {
    dosenv_reason_add("no BRUSER.INI in the current directory ");
    char current[DOSENV_PATH_SIZE];
    if (dosenv_current_directory(current, sizeof current)) {
        dosenv_reason_add_name(current);
        if (std::strcmp(current, "/") != 0)
            dosenv_reason_add("/");
    }
    dosenv_reason_add(" or along BRUSER");
    const char *list = dosenv_environment("BRUSER");
    if (list == nullptr) {
        dosenv_reason_add(", which is not set");
    } else {
        dosenv_reason_add(" (");
        dosenv_reason_add_name(list);
        dosenv_reason_add(")");
    }
    if (user.longNameLength > 0) {
        dosenv_reason_add("; ");
        AddTooLong(user.longName, "name", user.longNameLength);
    }
}

// The installation's files that lie in the program directory but were
// passed over for the length of their names, which sent the lookup to the
// configuration directory. The program directory ends in its separator (or
// is empty), so each name is the directory and the file name.
void AddPassedOver(const char *programDirectory) {
    const char *const fileNames[] = {"BRNET.INI", "BRSINGLE.INI"};
    for (const char *fileName : fileNames) {
        char name[INI_LONG_NAME_SIZE];
        int length = std::snprintf(name, sizeof name, "%s%s", programDirectory, fileName);
        if (length > INI_NAME_MAX && static_cast<std::size_t>(length) < sizeof name &&
            dosenv_file_exists(name)) {
            dosenv_reason_add("; ");
            AddTooLong(name, "name", static_cast<std::size_t>(length));
        }
    }
}

// What became of each file of the installation that was looked for.
void AddEachFile(const IniOpenAttempts &tried, const char *programDirectory,
                 const char *configDirectory) {
    const IniAttempt &network = tried.network;
    const IniAttempt &user = tried.user;
    const IniAttempt &single = tried.single;
    if (Missing(network)) {
        dosenv_reason_add("no BRNET.INI in ");
        AddDirectories(programDirectory, configDirectory);
    } else if (network.result != INI_OK) {
        AddProblem(network, "a network file");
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
                AddUserSearch(user);
            else
                AddProblem(user, "a network user's file");
        }
    }
    dosenv_reason_add("; ");
    if (Missing(single)) {
        dosenv_reason_add("no BRSINGLE.INI in ");
        AddDirectories(programDirectory, configDirectory);
    } else {
        AddProblem(single, "a single-user file");
    }
}

} // namespace

void TellPathTooLong(const char *path) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin(PROGRAM);
    AddTooLong(path, "path", std::strlen(path));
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

    dosenv_reason_begin(PROGRAM);
    dosenv_reason_add("no installation: ");
    if (Missing(tried.network) && Missing(tried.single)) {
        dosenv_reason_add("neither BRNET.INI nor BRSINGLE.INI in ");
        AddDirectories(programDirectory, configDirectory);
    } else {
        AddEachFile(tried, programDirectory, configDirectory);
    }
    if (configDirectory != nullptr && std::strcmp(configDirectory, programDirectory) != 0)
        AddPassedOver(programDirectory);
    dosenv_reason_tell(true);
}
