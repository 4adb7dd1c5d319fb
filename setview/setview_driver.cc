// SPDX-License-Identifier: ISC
#include "setview_driver.h"

#include "codepage_text.h"
#include "dosenv_descriptors.h"
#include "inilib.h"
#include "paged_printf.h"
#include "program_path.h"
#include "settings_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char *IniFileArgument = nullptr; // the file named on the command line, the last one
bool UserInfoWanted = false;           // -info was given
std::int16_t ReadMode = Merged;        // OneFile once a file is named

char ProgramDirectory[INI_NAME_SIZE]; // the library keeps a reference to it
IniFixedPart FixedPart;               // left as it is (zero) when it cannot be read
BitFontRecord Font;
OutputDevRecord Device;
OtherAppRecord OtherApp;
bool OutputClosedAtStart = false; // standard output was closed: the report went nowhere

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (FoldCase(*a) != FoldCase(*b))
            return false;
    return *a == *b;
}

// The run's exit status, once the report has reached standard output: a
// report that could not be written is a failure too.
int Finish(int status) {
    if (std::fflush(stdout) != 0 && PrintFailure == 0)
        PrintFailure = errno;
    if (OutputClosedAtStart)
        PrintFailure = EBADF;
    if (PrintFailure != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "setview: cannot write the report: %s\n",
                     std::strerror(PrintFailure != 0 ? PrintFailure : EIO));
        return -1;
    }
    return status;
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
    if (argc <= 1)
        ShowUsage();
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (argument[0] != '-') {
            IniFileArgument = argument;
            ReadMode = OneFile;
        } else if (FoldCase(argument[1]) != 'i') {
            PagedPrintf("\nERROR: Unknown command line argument: %s", argument);
        } else if (SameIgnoringCase(argument + 1, "info")) {
            UserInfoWanted = true;
        }
        // Any other word that begins with i is passed over in silence.
    }
    return 0;
}

int SetviewMain(int argc, char **argv) {
    // No file of ours may take the number of a closed standard descriptor.
    OutputClosedAtStart = (dosenv_open_standard_descriptors() & DOSENV_STDOUT_WAS_CLOSED) != 0;
    ParseArgs(argc, argv);
    SetIniMode(ReadMode);
    const char *program = ProgramPath(argc > 0 ? argv[0] : nullptr);
    if (ExtractPath(ProgramDirectory, program) != 0) {
        PagedPrintf("Error in: ExtractPath( %s )", program);
        return Finish(-1);
    }
    SetIniDirectory(ProgramDirectory);

    std::int16_t result =
        IniFileArgument != nullptr ? OpenOneIniFile(IniFileArgument) : OpenIniFile();
    if (result != 0) {
        PagedPrintf("\nOpenIniFile() / OpenOneIniFile() -> %d.", result);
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
