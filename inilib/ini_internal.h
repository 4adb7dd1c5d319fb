// SPDX-License-Identifier: ISC
// The configuration file library's own: its program-wide state and the
// routines that its modules share. For the library's modules and its tests
// only; a program uses inilib.h.
#pragma once

#ifndef INILIB_INTERNAL
#error "ini_internal.h is the configuration library's own: programs include inilib.h"
#endif

#include "inilib.h"

// ---------------------------------------------------------------------------
// The library's state: one instance for the whole program.

// One entry of the merged font index: which file holds the font, and its
// record number there.
struct FontIndexEntry {
    std::uint8_t source; // 1 the primary file, 2 the network file, 0 never filled
    std::int16_t index;
};

// A font of one file's list while the merged font index is built.
struct FontListEntry {
    std::int16_t covered; // 0 or 1
    std::uint16_t BitstreamID;
    std::int16_t DirIdx;
};

struct IniLibraryState {
    std::int16_t primaryHandle = -1;           // single-user, user's or named file; -1 not open
    std::int16_t networkHandle = -1;           // BRNET.INI; -1 not open
    std::int16_t mode = Merged;                // an IniReadMode
    const char *programDirectory = nullptr;    // the caller's text, or none
    std::uint8_t installation = 0;             // 0 nothing, 1 single-user, 2 network
    IniFileHeader primaryHeader{};             // read when the primary file was opened
    IniFileHeader networkHeader{};             // read when the network file was opened
    FontIndexEntry fontIndex[INI_MAX_FONTS]{}; // the merged font index
    std::int16_t fontCount = 0;                // valid entries of fontIndex
    IniAttempt networkAttempt;                 // BRNET.INI in the last OpenIniFile
    IniAttempt userAttempt;                    // BRUSER.INI in the last OpenIniFile
    IniAttempt singleAttempt;                  // BRSINGLE.INI in the last OpenIniFile
    int oneFileError = 0;                      // why the last OpenOneIniFile could not open
};

extern IniLibraryState IniLibrary;

// ---------------------------------------------------------------------------
// Operations inside the library

// Seeks to an absolute offset and reads exactly length bytes: 0 or -3.
std::int16_t SeekAndRead(std::int16_t handle, std::int32_t offset, std::int32_t length, void *dest);
std::int16_t ReadIniHeader(std::int16_t handle, IniFileHeader *dest);

// drive (":" added to a one-letter drive), directory ("\" added unless it
// ends in a separator) and file name; a missing part (nullptr) adds nothing.
// False, with dest empty, when the name would not fit 65 characters.
bool JoinPath(char (&dest)[INI_NAME_SIZE], const char *drive, const char *directory,
              const char *name);
// The same join into size bytes, terminator included: for a name kept to be
// told (IniAttempt's longName), never for one to open.
bool JoinPathWithin(char *dest, std::size_t size, const char *drive, const char *directory,
                    const char *name);

// Each finds its kind of file, checks its header pair and copies the name
// that it opened into dest: 0, or the kind's open code, -3 or -7. The name
// tried and why it could not be opened go to the kind's attempt (none for
// BREMPTY.INI).
std::int16_t FindEmptyIni(char (&dest)[INI_NAME_SIZE]);
std::int16_t FindSingleIni(char (&dest)[INI_NAME_SIZE]);
std::int16_t FindUserIni(char (&dest)[INI_NAME_SIZE]);
std::int16_t FindNetIni(char (&dest)[INI_NAME_SIZE]);

// Find, reopen and keep the file, with its header: 0, the finder's code, -6
// or -3.
std::int16_t OpenSingleIni(std::int16_t *handle, IniFileHeader *header);
std::int16_t OpenUserIni(std::int16_t *handle, IniFileHeader *header);
std::int16_t OpenNetIni(std::int16_t *handle, IniFileHeader *header);

// BRNET.INI and BRUSER.INI with their merged font index: 0 or a code (-8
// when the index cannot be built).
std::int16_t OpenNetworkPair();

// The merged font index of the open user's and network files: 0, -1 or -3.
std::int16_t BuildFontIndex();

// The merged fixed part: the network's, with the user's header, settings and
// texts, and the merged counts.
void MergeFixedParts(const IniFixedPart &user, const IniFixedPart &network, IniFixedPart *dest);

// XORs the 86 bytes of the user block with USERINFO_MASK, in place.
void UnscrambleUserInfo(UserInfoRecord *info);
