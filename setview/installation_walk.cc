// SPDX-License-Identifier: ISC
#include "installation_walk.h"

#include "dosenv_environment.h"
#include "dosenv_reason.h"
#include "open_reason.h"

#include <cstdio>

namespace {

char ProgramDirectory[INI_NAME_SIZE]; // the library keeps a reference to it
char ConfigDirectory[INI_NAME_SIZE];  // the system configuration directory, with its "/"
bool InConfigDirectory = false;       // the installation is looked for there, not beside us
IniFixedPart FixedPart;               // all zero when it cannot be read
BitFontRecord Font;
OutputDevRecord Device;
OtherAppRecord OtherApp;

// Where the last walk stopped before reading, for TellWhyTheWalkStopped.
enum class Stop { None, PathTooLong, NotOpened };
Stop Stopped = Stop::None;
std::int16_t OpenResult = INI_OK; // the failing open's code
WalkSettings Walked{};            // the last walk's settings

// Tells the library where the installation's files are: beside the program,
// or, when neither BRNET.INI nor BRSINGLE.INI is there, in the system
// configuration directory, which then takes the program directory's place
// for the whole run, so that an installation is never made of files from
// both places. A named file is opened as it is named.
void SetInstallationDirectory(const char *namedFile) {
    InConfigDirectory = false;
    SetIniDirectory(ProgramDirectory);
    if (namedFile != nullptr || IniInstallationIn(ProgramDirectory))
        return;
    int n =
        std::snprintf(ConfigDirectory, sizeof ConfigDirectory, "%s/", dosenv_config_directory());
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof ConfigDirectory) {
        ConfigDirectory[0] = '\0';
        return;
    }
    SetIniDirectory(ConfigDirectory);
    InConfigDirectory = true;
}

// One list: a read for every index below the count, and an entry for each,
// the record or, after its failure, none.
template <typename Record>
void WalkList(const WalkWriter &to, RecordList list, std::int16_t count,
              std::int16_t (*read)(std::int16_t, Record *), IniCall call, Record *record,
              void (*entry)(const Record *, std::int16_t)) {
    to.beginList(list);
    for (std::int16_t i = 0; i < count; ++i) {
        std::int16_t result = read(i, record);
        if (result != INI_OK)
            to.readFailed(call, i, result);
        entry(result == INI_OK ? record : nullptr, i);
    }
    to.endList(list);
}

} // namespace

int WalkInstallation(const WalkSettings &settings, const WalkWriter &to) {
    Walked = settings;
    Stopped = Stop::None;
    FixedPart = IniFixedPart{};
    SetIniMode(settings.readMode);
    std::int16_t result = ExtractPath(ProgramDirectory, settings.programPath);
    if (result != INI_OK) {
        Stopped = Stop::PathTooLong;
        to.extractPathFailed(settings.programPath, result);
        return -1;
    }
    SetInstallationDirectory(settings.namedFile);

    const bool named = settings.namedFile != nullptr;
    result = named ? OpenOneIniFile(settings.namedFile) : OpenIniFile();
    if (result != INI_OK) {
        Stopped = Stop::NotOpened;
        OpenResult = result;
        to.openFailed(named ? IniCall::OpenOneIniFile : IniCall::OpenIniFile, result);
        return -1;
    }

    result = ReadIniFileFixedLen(&FixedPart);
    if (result != INI_OK)
        to.readFailed(IniCall::ReadIniFileFixedLen, NO_INDEX, result);
    const bool read = result == INI_OK;
    to.fixedPart(FixedPart, read);
    if (settings.userInfoWanted)
        to.userInfo(FixedPart.UserInfo, read);

    // The counts as the fixed part holds them, read or not.
    const IniFileHeader &counts = FixedPart.Header;
    WalkList(to, RecordList::Fonts, counts.nFonts, ReadIniFont, IniCall::ReadIniFont, &Font,
             to.font);
    WalkList(to, RecordList::Devices, counts.nDevices, ReadIniDevice, IniCall::ReadIniDevice,
             &Device, to.device);
    WalkList(to, RecordList::OtherApps, counts.nOtherApps, ReadIniOtherApp,
             IniCall::ReadIniOtherApp, &OtherApp, to.otherApp);

    result = CloseIniFile();
    to.closed(result);
    return result != INI_OK ? -1 : 0;
}

bool TellWhyTheWalkStopped() {
    switch (Stopped) {
    case Stop::None:
        return false;
    case Stop::PathTooLong:
        TellPathTooLong(Walked.programPath);
        break;
    case Stop::NotOpened:
        if (Walked.namedFile != nullptr)
            TellFileNotOpened(Walked.namedFile, OpenResult);
        else
            TellNoInstallation(ProgramDirectory, InConfigDirectory ? ConfigDirectory : nullptr);
        break;
    }
    return dosenv_reason_wanted();
}
