// SPDX-License-Identifier: ISC
#include "setview_driver.h"

#include "brtools_config_dir.h"
#include "codepage_text.h"
#include "dosenv_case_blind.h"
#include "dosenv_descriptors.h"
#include "dosenv_options.h"
#include "dosenv_output.h"
#include "inilib.h"
#include "json_report.h"
#include "open_reason.h"
#include "paged_printf.h"
#include "program_path.h"
#include "settings_report.h"

#include <cstdio>

namespace {

const char *IniFileArgument = nullptr; // the file named on the command line, the last one
bool UserInfoWanted = false;           // -info was given
bool JsonWanted = false;               // -json was given: a JSON document instead of the report
std::int16_t ReadMode = Merged;        // OneFile once a file is named

char ProgramDirectory[INI_NAME_SIZE]; // the library keeps a reference to it
char ConfigDirectory[INI_NAME_SIZE];  // the system configuration directory, with its "/"
bool InConfigDirectory = false;       // the installation is looked for there, not beside us
IniFixedPart FixedPart;               // left as it is (zero) when it cannot be read
BitFontRecord Font;
OutputDevRecord Device;
OtherAppRecord OtherApp;

// What an argument is to ParseArgs.
enum class Argument { FileName, Info, Json, Ignored, Unknown };

Argument KindOf(const char *argument) {
    if (argument[0] != '-')
        return Argument::FileName;
    if (argument[1] == 'i' || argument[1] == 'I')
        // Any other word that begins with i is passed over in silence.
        return dosenv_same_ignoring_case(argument + 1, "info") ? Argument::Info : Argument::Ignored;
    if (dosenv_same_ignoring_case(argument + 1, "json"))
        return Argument::Json;
    return Argument::Unknown;
}

// The run's exit status, once the report has reached standard output: a
// report that could not be written is a failure too.
int Finish(int status) {
    return dosenv_output_finish("setview") ? status : -1;
}

// Tells the library where the installation's files are: beside the program,
// or, when neither BRNET.INI nor BRSINGLE.INI is there, in the system
// configuration directory, which then takes the program directory's place
// for the whole run, so that an installation is never made of files from
// both places. A named file is opened as it is named.
void SetInstallationDirectory() {
    SetIniDirectory(ProgramDirectory);
    if (IniFileArgument != nullptr || IniInstallationIn(ProgramDirectory))
        return;
    int n = std::snprintf(ConfigDirectory, sizeof ConfigDirectory, "%s/", BRTOOLS_CONFIG_DIR);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof ConfigDirectory) {
        ConfigDirectory[0] = '\0';
        return;
    }
    SetIniDirectory(ConfigDirectory);
    InConfigDirectory = true;
}

// Why the open failed, told at a terminal.
void TellOpenFailure(std::int16_t result) {
    if (IniFileArgument != nullptr)
        TellFileNotOpened(IniFileArgument, result);
    else
        TellNoInstallation(ProgramDirectory, InConfigDirectory ? ConfigDirectory : nullptr);
}

} // namespace

void ShowUsage() {
    PagedPrintf("\n  Quillfen INI File Display Utility for Brimstar LAN");
    PagedPrintf("\n");
    PagedPrintf("\n  Usage: SETVIEW [ <INIFile> ]");
    PagedPrintf("\n");
    PagedPrintf("\n     where <INIFile> is the filename of a specific .INI file.");
    PagedPrintf("\n");
}

int ParseArgs(int argc, char **argv) {
    // With -json, wherever it stands, nothing but the document goes to
    // standard output: unknown arguments become entries of its errors.
    for (int i = 1; i < argc; ++i)
        if (KindOf(argv[i]) == Argument::Json)
            JsonWanted = true;
    if (argc <= 1)
        ShowUsage();
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        switch (KindOf(argument)) {
        case Argument::FileName:
            IniFileArgument = argument;
            ReadMode = OneFile;
            break;
        case Argument::Info:
            UserInfoWanted = true;
            break;
        case Argument::Unknown:
            if (!JsonWanted)
                PagedPrintf("\nERROR: Unknown command line argument: %s", argument);
            break;
        case Argument::Json:
        case Argument::Ignored:
            break;
        }
    }
    return 0;
}

namespace {

// The records of an open installation or file into the document, read as
// the report reads them; CloseIniFile's result.
std::int16_t ReadIntoJson() {
    std::int16_t result = ReadIniFileFixedLen(&FixedPart);
    if (result != 0)
        JsonFailure(IniCall::ReadIniFileFixedLen, NO_INDEX, result);
    const bool read = result == 0;
    JsonFixedPart(read ? &FixedPart : nullptr);
    if (UserInfoWanted)
        JsonUserInfo(read ? &FixedPart.UserInfo : nullptr);

    JsonBeginRecords(RecordList::Fonts);
    for (std::int16_t i = 0; i < FixedPart.Header.nFonts; ++i) {
        result = ReadIniFont(i, &Font);
        if (result != 0)
            JsonFailure(IniCall::ReadIniFont, i, result);
        JsonFont(result == 0 ? &Font : nullptr);
    }
    JsonEndRecords();
    JsonBeginRecords(RecordList::Devices);
    for (std::int16_t i = 0; i < FixedPart.Header.nDevices; ++i) {
        result = ReadIniDevice(i, &Device);
        if (result != 0)
            JsonFailure(IniCall::ReadIniDevice, i, result);
        JsonDevice(result == 0 ? &Device : nullptr);
    }
    JsonEndRecords();
    JsonBeginRecords(RecordList::OtherApps);
    for (std::int16_t i = 0; i < FixedPart.Header.nOtherApps; ++i) {
        result = ReadIniOtherApp(i, &OtherApp);
        if (result != 0)
            JsonFailure(IniCall::ReadIniOtherApp, i, result);
        JsonOtherApp(result == 0 ? &OtherApp : nullptr);
    }
    JsonEndRecords();

    result = CloseIniFile();
    if (result != 0)
        JsonFailure(IniCall::CloseIniFile, NO_INDEX, result);
    return result;
}

// The run with -json: the report's library calls in the report's order,
// into one JSON document on standard output. Nothing is paged and nothing
// waits. The exit status is the report's.
int RunAsJson(int argc, char **argv) {
    JsonBeginDocument(stdout);
    SetIniMode(ReadMode);
    const char *program = ProgramPath(argc > 0 ? argv[0] : nullptr);
    bool opened = false;
    std::int16_t result = ExtractPath(ProgramDirectory, program);
    const bool pathFits = result == 0;
    if (!pathFits) {
        JsonExtractPathFailure(program, result);
    } else {
        SetInstallationDirectory();
        const bool named = IniFileArgument != nullptr;
        result = named ? OpenOneIniFile(IniFileArgument) : OpenIniFile();
        if (result != 0)
            JsonFailure(named ? IniCall::OpenOneIniFile : IniCall::OpenIniFile, NO_INDEX, result);
        opened = result == 0;
    }

    int status = -1;
    if (opened) {
        status = ReadIntoJson() != 0 ? -1 : 0;
    } else {
        // Nothing was read; the document keeps its shape.
        JsonFixedPart(nullptr);
        if (UserInfoWanted)
            JsonUserInfo(nullptr);
        const RecordList lists[] = {RecordList::Fonts, RecordList::Devices, RecordList::OtherApps};
        for (RecordList list : lists) {
            JsonBeginRecords(list);
            JsonEndRecords();
        }
    }
    JsonBeginErrors();
    for (int i = 1; i < argc; ++i)
        if (KindOf(argv[i]) == Argument::Unknown)
            JsonUnknownArgument(argv[i]);
    const bool written = JsonEndDocument();
    // Told after the document, which a terminal then shows whole.
    if (!pathFits)
        TellPathTooLong(program);
    else if (!opened)
        TellOpenFailure(result);
    const int finished = Finish(status);
    return written ? finished : -1;
}

} // namespace

int SetviewMain(int argc, char **argv) {
    // No file of ours may take the number of a closed standard descriptor.
    dosenv_open_standard_descriptors();
    // --version alone; with anything else it is an unknown argument, as it
    // always was.
    if (dosenv_answer_standard_option(argc, argv, "setview", nullptr))
        return Finish(0);
    ParseArgs(argc, argv);
    if (JsonWanted)
        return RunAsJson(argc, argv);
    SetIniMode(ReadMode);
    const char *program = ProgramPath(argc > 0 ? argv[0] : nullptr);
    if (ExtractPath(ProgramDirectory, program) != 0) {
        PagedPrintf("Error in: ExtractPath( %s )", program);
        TellPathTooLong(program);
        return Finish(-1);
    }
    SetInstallationDirectory();

    std::int16_t result =
        IniFileArgument != nullptr ? OpenOneIniFile(IniFileArgument) : OpenIniFile();
    if (result != 0) {
        PagedPrintf("\nOpenIniFile() / OpenOneIniFile() -> %d.", result);
        TellOpenFailure(result);
        return Finish(-1);
    }

    result = ReadIniFileFixedLen(&FixedPart);
    if (result != 0)
        PagedPrintf("\nReadIniFileFixedLen() -> %d.", result);
    // The records that follow are in the fixed part's code page too.
    UseTextCodePage(result == 0 ? FixedPart.CodePage : 437, OutputTextMode());
    ShowIniFixedPart(FixedPart);
    if (UserInfoWanted)
        ShowIniUserInfo(FixedPart.UserInfo);

    for (std::int16_t i = 0; i < FixedPart.Header.nFonts; ++i) {
        result = ReadIniFont(i, &Font);
        if (result != 0)
            PagedPrintf("\nReadIniFont() -> %d.", result);
        else
            ShowIniFont(Font, static_cast<std::int16_t>(i + 1));
    }
    for (std::int16_t i = 0; i < FixedPart.Header.nDevices; ++i) {
        result = ReadIniDevice(i, &Device);
        if (result != 0)
            PagedPrintf("\nReadIniDevice() -> %d", result);
        else
            ShowIniDevice(Device, static_cast<std::int16_t>(i + 1));
    }
    for (std::int16_t i = 0; i < FixedPart.Header.nOtherApps; ++i) {
        result = ReadIniOtherApp(i, &OtherApp);
        if (result != 0)
            PagedPrintf("\nReadIniOtherApp() -> %d", result);
        else
            ShowIniOtherApp(OtherApp, static_cast<std::int16_t>(i + 1));
    }

    result = CloseIniFile();
    PagedPrintf("\nCloseIniFile() -> %d.", result);
    return Finish(result != 0 ? -1 : 0);
}
