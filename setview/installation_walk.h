// SPDX-License-Identifier: ISC
// One walk of an installation, or of one named file: the library calls in
// the order of setview's run (SetIniMode, ExtractPath, SetIniDirectory, the
// open, ReadIniFileFixedLen, every font, device and other application,
// CloseIniFile), each result handed to a writer as it comes. The paged
// report and the JSON document are the two writers, so what is read, and
// in which order, is written here alone.
//
// The walk owns the buffers that the library fills: the program directory
// (which the library keeps a reference to), the fixed part and one record
// of each kind, reused for every index. A writer gets them lent for the
// call alone.
#pragma once

#include "inilib.h"

#include <cstdint>

// The calls whose failures a writer is told of.
enum class IniCall : std::uint8_t {
    ExtractPath,
    OpenIniFile,
    OpenOneIniFile,
    ReadIniFileFixedLen,
    ReadIniFont,
    ReadIniDevice,
    ReadIniOtherApp,
    CloseIniFile,
};

enum class RecordList : std::uint8_t { Fonts, Devices, OtherApps };

constexpr std::int16_t NO_INDEX = -1; // a call without an index

// What one walk reads, as the command line asked.
struct WalkSettings {
    const char *programPath; // the program's own path: the installation lies in its directory
    const char *namedFile;   // the one file to show, or nullptr for the installation
    std::int16_t readMode;   // Merged, or OneFile with a named file
    bool userInfoWanted;     // the user section after the fixed part
};

// What a writer is told, in this order. The walk stops after
// extractPathFailed or openFailed: nothing is read then. Otherwise:
// readFailed for a failing ReadIniFileFixedLen, fixedPart, userInfo (when
// wanted), and for each list beginList, for every index below the fixed
// part's count a readFailed when the read fails and then the list's record
// event, endList; last closed.
struct WalkWriter {
    void (*extractPathFailed)(const char *programPath, std::int16_t result);
    void (*openFailed)(IniCall call, std::int16_t result); // OpenIniFile or OpenOneIniFile
    void (*readFailed)(IniCall call, std::int16_t index, std::int16_t result); // index or NO_INDEX
    // The fixed part as read, or as it was (all zero) when it could not be.
    void (*fixedPart)(const IniFixedPart &fixed, bool read);
    void (*userInfo)(const UserInfoRecord &user, bool read);
    void (*beginList)(RecordList list);
    // The record at the index (from 0), or nullptr when it could not be read.
    void (*font)(const BitFontRecord *font, std::int16_t index);
    void (*device)(const OutputDevRecord *device, std::int16_t index);
    void (*otherApp)(const OtherAppRecord *app, std::int16_t index);
    void (*endList)(RecordList list);
    void (*closed)(std::int16_t result); // CloseIniFile's result, 0 included
};

// Walks the installation (or the named file) into the writer; the run's
// exit status: 0, or -1 when the program's directory cannot be taken from
// its path, the open fails or the close fails.
int WalkInstallation(const WalkSettings &settings, const WalkWriter &writer);

// Why the last walk stopped before it read anything (a program path too
// long, files that did not open), told at a terminal; nothing when it did
// not stop. Whether a line was told.
bool TellWhyTheWalkStopped();
