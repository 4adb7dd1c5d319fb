// SPDX-License-Identifier: ISC
#include "setview_driver.h"

#include "dosenv_case_blind.h"
#include "dosenv_descriptors.h"
#include "dosenv_options.h"
#include "dosenv_output.h"
#include "dosenv_shown_name.h"
#include "inilib.h"
#include "installation_walk.h"
#include "json_report.h"
#include "paged_printf.h"
#include "paged_report.h"
#include "program_path.h"

#include <cstdio>

namespace {

const char *IniFileArgument = nullptr; // the file named on the command line, the last one
bool UserInfoWanted = false;           // -info was given
bool JsonWanted = false;               // -json was given: a JSON document instead of the report
std::int16_t ReadMode = Merged;        // OneFile once a file is named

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

// What `setview --help` prints before the line that says where the manual
// page is. The usage text of a run without arguments is the product's own
// (ShowUsage).
const char HELP[] = "Usage: setview [INIFILE] [-info] [-json]\n"
                    "       setview --version\n"
                    "       setview --help\n"
                    "Print the configuration files of a Brimstar installation as a paged report.\n"
                    "\n"
                    "  INIFILE    show this one .INI file alone; without it, the installation\n"
                    "             beside the program, or in the configuration directory\n"
                    "  -info      add the user section: the user's name and company\n"
                    "  -json      write one JSON document in place of the report\n"
                    "  --version  show the version and end\n"
                    "  --help     show this text and end\n";

// The run's exit status, once the report has reached standard output: a
// report that could not be written is a failure too.
int Finish(int status) {
    return dosenv_output_finish("setview") ? status : -1;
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
                PagedPrintf("\nERROR: Unknown command line argument: %s",
                            dosenv_shown_name(argument, stdout));
            break;
        case Argument::Json:
        case Argument::Ignored:
            break;
        }
    }
    return 0;
}

namespace {

// The run with -json: the walk into one JSON document on standard output,
// in place of the report. Nothing is paged and nothing waits. The exit
// status is the report's.
int RunAsJson(const WalkSettings &settings, int argc, char **argv) {
    JsonBeginDocument(stdout, settings.userInfoWanted);
    const int status = WalkInstallation(settings, JSON_DOCUMENT);
    JsonBeginErrors();
    for (int i = 1; i < argc; ++i)
        if (KindOf(argv[i]) == Argument::Unknown)
            JsonUnknownArgument(argv[i]);
    const bool written = JsonEndDocument();
    // Told after the document, which a terminal then shows whole.
    TellWhyTheWalkStopped();
    const int finished = Finish(status);
    return written ? finished : -1;
}

} // namespace

int SetviewMain(int argc, char **argv) {
    // No file of ours may take the number of a closed standard descriptor.
    dosenv_open_standard_descriptors();
    // --version or --help alone; with anything else beside it, it is an
    // unknown argument, as it always was.
    if (dosenv_answer_standard_option(argc, argv, "setview", HELP))
        return Finish(0);
    ParseArgs(argc, argv);
    const WalkSettings settings = {.programPath = ProgramPath(argc > 0 ? argv[0] : nullptr),
                                   .namedFile = IniFileArgument,
                                   .readMode = ReadMode,
                                   .userInfoWanted = UserInfoWanted};
    if (JsonWanted)
        return RunAsJson(settings, argc, argv);
    const int status = WalkInstallation(settings, PAGED_REPORT);
    // The reason, when one is told, starts a row of its own and ends it.
    if (!TellWhyTheWalkStopped())
        EndPagedReport();
    return Finish(status);
}
