// SPDX-License-Identifier: ISC
// setview as a user runs it, over installations written with the fixture
// writer: the exact report and exit status of a single-user installation, a
// network installation merged with the user's file found along BRUSER, one
// named file of each kind, the options, the failures, and the coded fields.
#include "test/installation_fixture.h"
#include "test/usage_text.h"
#include "testkit/help_text.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/ini/installations.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

// The output of a run: every message begins with a newline.
std::string messages(const std::vector<std::string> &lines) {
    // Joins messages the way the program writes them: {"a", "b"} becomes "\na\nb", and an empty
    // list becomes "". No line end follows the last message, because output that is not a terminal
    // gets none at the end of a report, so whole outputs can be compared with this string exactly.
    std::string out;
    for (const auto &line : lines)
        out += "\n" + line;
    return out;
}

// A reference to the shared list of usage lines. Tests that extend it must take a copy first, as
// SingleUserInstallation does, or other tests would compare against the longer list.
const std::vector<std::string> &usage = setview_test::USAGE;

using Setview = setview_test::Installation;

// The installation most tests place beside the program. Its stamp differs from the one
// describe(Kind::SingleUser) gives, "Brimstar single-user settings", so the FileStamp line alone
// tells which of two single-user files was shown.
Description single_user() {
    Description d = testkit::ini::with_records(Kind::SingleUser);
    d.file_stamp = "Single 1.0";
    return d;
}

// With no arguments the usage comes first and the report follows. Because -info is not given, no
// UserInfo block stands between InputDeviceNumber and the first font.
TEST_F(Setview, SingleUserInstallation) {
    put("inst/BRSINGLE.INI", single_user());
    auto r = run({});
    // A copy, since the report's lines are appended to it below.
    std::vector<std::string> expected = usage;
    // The lines after the usage are 52 for the fixed part, then the records the counts announce: 2
    // fonts of 4 lines, 2 devices of 3 and 1 other application of 2, which makes 16, then the
    // close. BitstreamID and MemoryNeeded of 65535 show that those fields print unsigned, while
    // TimingSpeedKey -2 prints signed.
    for (const char *line : {"   FileStamp:         Single 1.0",
                             "   InstallType:       Single-user",
                             "   INIFileType:       UserINI",
                             "   nFonts:            2",
                             "   nDevices:          2",
                             "   nOtherApps:        1",
                             "   LANType:           NONE",
                             "   DosVersion:        3.30",
                             "   ControlZ:          1ax",
                             "   CodePage:          437",
                             "   Language:          0 (American)",
                             "   UseEMS:            No",
                             "   SpeedKeys (excerpt):       ",
                             "      NextPtSpeedKey: 15104",
                             "      TimingSpeedKey: -2",
                             "   MoneyInfo",
                             "      DecimalSeparator:    period",
                             "      ThousandsSeparator:  comma",
                             "      LeadingZeroes:       yes",
                             "      NegativeParenthesis: no",
                             "      MonetarySymbol:      $",
                             "      SymbolPlacement:     before",
                             "      MoneyDecimalPlaces:  2",
                             "   DirInfo:       ",
                             "      Data:               C:\\BR\\DATA",
                             "      Font[0]:            C:\\BR\\FONTS",
                             "      Font[1]:            C:\\BR\\MYFONTS",
                             "      Bitstream:          C:\\BR\\BITSTRM",
                             "      Cache:              C:\\BR\\CACHE",
                             "      Program:            C:\\BR",
                             "      Gallery:            C:\\BR\\GALLERY",
                             "      SlideShow:          C:\\BR\\SHOWS",
                             "      StandardDictionary: C:\\BR\\DICT",
                             "      CustomDictionary:   C:\\BR\\MYDICT",
                             "      Mail:               C:\\BR\\MAIL",
                             "      Samples:            C:\\BR\\SAMPLES",
                             "      Layouts:            C:\\BR\\LAYOUTS",
                             "      Palettes:           C:\\BR\\PALETTE",
                             "      Access:             C:\\BR\\ACCESS",
                             "   StandardDictionary:",
                             "      File:           AMERICAN.DIC",
                             "      Language:       0 (American English)",
                             "   CustomDictionary:",
                             "      File:           CUSTOM.DIC",
                             "      Language:       -1 (None)",
                             "   HintBox:           Yes",
                             "   StartingWindow:    0 (Draw)",
                             "   ScreenDriver:      VGA.DRV",
                             "   ScreenDriverName:  VGA 640x480 16 colours",
                             "   GINDriver:         1 (Mouse) [SETUPBR.EXE]",
                             "   InputDeviceName:   Microsoft Mouse",
                             "   InputDeviceNumber: 1 (Mouse) [BR.EXE]",
                             " 1 BITFONT BitstreamID: 1001",
                             "           FontName:    Dutch Roman",
                             "           ShortName:   DUTCH",
                             "           DirIdx:      0",
                             " 2 BITFONT BitstreamID: 65535",
                             "           FontName:    Swiss Sans",
                             "           ShortName:   SWISS",
                             "           DirIdx:      2",
                             " 1 OUTPUTDEV DeviceFileName: HPLJ2.DRV",
                             "             DeviceName:     HP LaserJet II",
                             "             MemoryNeeded:   384",
                             " 2 OUTPUTDEV DeviceFileName: EPSON.DRV",
                             "             DeviceName:     Epson FX-80",
                             "             MemoryNeeded:   65535",
                             " 1 OTHERAPP  Name: LOTUS",
                             "             Path: C:\\123\\123.EXE",
                             "CloseIniFile() -> 0."})
        expected.emplace_back(line);
    // The whole output is compared, not just selected lines. The report is far longer than one
    // page of 23 messages, so this also shows that neither a prompt nor an extra line end gets
    // into output that goes to no terminal.
    EXPECT_EQ(r.out, messages(expected));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
}

// A network installation: the user's file and the network file, every field
// of the two different.
TEST_F(Setview, NetworkInstallationMergesTheUsersFileFoundAlongBruser) {
    // The drive letters in the pair's directories tell the sources apart in the expected report:
    // U: paths come from the user's file and N: paths from the network's.
    const testkit::ini::NetworkPair pair = testkit::ini::network_pair();
    put("inst/BRNET.INI", pair.network);
    put("users/alice/BRUSER.INI", pair.user);
    // A directory without a BRUSER.INI. It stands first in BRUSER below, so the search has to go
    // on to the next entry instead of failing at the first one.
    dir.mkdir("users/bob");
    // The trailing ";" leaves an empty last entry in BRUSER, which must do no harm. The -info
    // option both suppresses the usage and asks for the UserInfo block, so the expected output
    // starts directly with FileStamp.
    auto r =
        run({"-info"},
            {.env_set = {"BRUSER=" + dir.at("users/bob") + ";" + dir.at("users/alice") + ";"}});
    // The merged report keeps the user's stamp and type (UserINI) but takes some directories from
    // the network, such as Program and Mail. In the record lists the user's come first and the
    // network's follow: fonts 10 and 20 then 40 and 50, device U0 then N0 and N1, PAINT and WRITE
    // then NETAPP. The counts in the fixed part (4, 3 and 3) are those of the merged lists, and
    // the record numbers run on across both sources.
    EXPECT_EQ(r.out, messages({"   FileStamp:         Alice's own",
                               "   InstallType:       LAN",
                               "   INIFileType:       UserINI",
                               "   nFonts:            4",
                               "   nDevices:          3",
                               "   nOtherApps:        3",
                               "   LANType:           Banyon, v TBD",
                               "   DosVersion:        5.0",
                               "   ControlZ:          ff9ax",
                               "   CodePage:          437",
                               "   Language:          5 (undefined)",
                               "   UseEMS:            Yes",
                               "   SpeedKeys (excerpt):       ",
                               "      NextPtSpeedKey: 200",
                               "      TimingSpeedKey: 227",
                               "   MoneyInfo",
                               "      DecimalSeparator:    comma",
                               "      ThousandsSeparator:  none",
                               "      LeadingZeroes:       no",
                               "      NegativeParenthesis: yes",
                               "      MonetarySymbol:      EUR",
                               "      SymbolPlacement:     after",
                               "      MoneyDecimalPlaces:  3",
                               "   DirInfo:       ",
                               "      Data:               U:\\DATA",
                               "      Font[0]:            N:\\FONTS",
                               "      Font[1]:            U:\\MYFONTS",
                               "      Bitstream:          N:\\BITSTRM",
                               "      Cache:              U:\\CACHE",
                               "      Program:            N:\\BR",
                               "      Gallery:            N:\\GALL",
                               "      SlideShow:          U:\\SHOWS",
                               "      StandardDictionary: U:\\DICT",
                               "      CustomDictionary:   U:\\MYDICT",
                               "      Mail:               N:\\MAIL",
                               "      Samples:            N:\\SAMP",
                               "      Layouts:            N:\\LAYOUTS",
                               "      Palettes:           N:\\PAL",
                               "      Access:             N:\\ACCESS",
                               "   StandardDictionary:",
                               "      File:           BRITISH.DIC",
                               "      Language:       5 (British English)",
                               "   CustomDictionary:",
                               "      File:           ALICE.DIC",
                               "      Language:       11 (Brazilian Portuguese)",
                               "   HintBox:           No",
                               "   StartingWindow:    9 (Org chart-graphic)",
                               "   ScreenDriver:      SVGA.DRV",
                               "   ScreenDriverName:  Super VGA",
                               "   GINDriver:         2 (Tablet (COM1)) [SETUPBR.EXE]",
                               "   InputDeviceName:   Tablet",
                               "   InputDeviceNumber: 3 (Tablet (COM2)) [BR.EXE]",
                               "   UserInfo:          ",
                               "      UserName:           Alice Marsh",
                               "      CompanyName:        Harbour Design",
                               " 1 BITFONT BitstreamID: 10",
                               "           FontName:    Her Own",
                               "           ShortName:   OWN",
                               "           DirIdx:      1",
                               " 2 BITFONT BitstreamID: 20",
                               "           FontName:    Her Twenty",
                               "           ShortName:   U20",
                               "           DirIdx:      0",
                               " 3 BITFONT BitstreamID: 40",
                               "           FontName:    Net Forty",
                               "           ShortName:   N40",
                               "           DirIdx:      0",
                               " 4 BITFONT BitstreamID: 50",
                               "           FontName:    Net Fifty",
                               "           ShortName:   N50",
                               "           DirIdx:      0",
                               " 1 OUTPUTDEV DeviceFileName: U0.DRV",
                               "             DeviceName:     Her printer",
                               "             MemoryNeeded:   7",
                               " 2 OUTPUTDEV DeviceFileName: N0.DRV",
                               "             DeviceName:     Net printer 0",
                               "             MemoryNeeded:   100",
                               " 3 OUTPUTDEV DeviceFileName: N1.DRV",
                               "             DeviceName:     Net printer 1",
                               "             MemoryNeeded:   101",
                               " 1 OTHERAPP  Name: PAINT",
                               "             Path: C:\\PAINT.EXE",
                               " 2 OTHERAPP  Name: WRITE",
                               "             Path: C:\\WRITE.EXE",
                               " 3 OTHERAPP  Name: NETAPP",
                               "             Path: N:\\APP.EXE",
                               "CloseIniFile() -> 0."}));
    EXPECT_EQ(r.exit_code, 0);
}

// The lines of a run's output (the first, empty one dropped).
std::vector<std::string> lines_of(const std::string &out) {
    // For "\na\nb" the reads give "", "a" and "b", and the first is dropped, leaving the messages
    // in order. A message that ends in blanks keeps them, so expected lines must carry them too.
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    // The test for an empty list has to come first, because front() on an empty vector is
    // undefined, and a run that wrote nothing gives one. Only one leading empty line goes; an
    // output that starts with text loses nothing.
    if (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    return lines;
}

// Returns the first line that begins with the given text, leading blanks included. So "
// Language:" with six blanks finds the standard dictionary's language, which is printed before the
// custom one, and never the "   Language:" line of the settings, which has three.
std::string line_starting(const std::string &out, const std::string &start) {
    for (const auto &line : lines_of(out))
        if (line.rfind(start, 0) == 0)
            return line;
    // A text instead of an empty string, so that a failed comparison names the label that was
    // looked for.
    return "(no line starting with '" + start + "')";
}

struct NamedFileCase {
    // Also the suffix of the test's name through the lambda at the instantiation, so it must be
    // unique within the suite and hold only letters, digits and underscores, as GoogleTest
    // requires. The same goes for the names in the other case tables.
    const char *name;
    Kind kind;
    std::vector<std::string> header; // the report's first three lines
    // GoogleTest finds this by argument-dependent lookup and prints the case by its name; without
    // it a failure would show the bytes of the struct.
    friend void PrintTo(const NamedFileCase &x, std::ostream *os) { *os << x.name; }
};

// WithParamInterface adds the parameter to a fixture that is already a GoogleTest test class.
// TestWithParam would bring in the Test base a second time.
class NamedFiles : public Setview, public testing::WithParamInterface<NamedFileCase> {};

// A file given by name is shown as it stands, even a kind that an installation search would refuse
// or merge. The single-user file put beside the program has another stamp, so looking there by
// mistake would change the header.
TEST_P(NamedFiles, ShowsTheFileAloneWhateverItsKind) {
    Description d = testkit::ini::describe(GetParam().kind);
    // One font with a known number marks the place where the fixed part ends and the records
    // begin.
    d.fonts = {{7, "Seven", "S7", 0}};
    put("work/named.ini", d);
    // An installation in the program's directory is not looked at.
    put("inst/BRSINGLE.INI", single_user());
    auto r = run({"named.ini"});
    std::vector<std::string> lines = lines_of(r.out);
    // 52 lines of the fixed part, 4 of the font and 1 of the close make 57. It is an ASSERT
    // because the checks below index into the list, and a shorter report would make them read past
    // its end.
    ASSERT_GE(lines.size(), 57u) << r.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), GetParam().header);
    // 53 messages on 52 lines: the Language value completes its label's line.
    EXPECT_EQ(lines[52], " 1 BITFONT BitstreamID: 7");
    EXPECT_EQ(lines.back(), "CloseIniFile() -> 0.");
    EXPECT_EQ(r.exit_code, 0);
}

// The stamps are the ones describe() gives to the four kinds. The user's and the network's file
// both say LAN and differ only in INIFileType, so the header needs all three lines to tell the
// kinds apart.
INSTANTIATE_TEST_SUITE_P(
    Setview, NamedFiles,
    testing::Values(NamedFileCase{"empty_template",
                                  Kind::Empty,
                                  {"   FileStamp:         Brimstar empty settings",
                                   "   InstallType:       None", "   INIFileType:       EmptyINI"}},
                    NamedFileCase{"single_user",
                                  Kind::SingleUser,
                                  {"   FileStamp:         Brimstar single-user settings",
                                   "   InstallType:       Single-user",
                                   "   INIFileType:       UserINI"}},
                    NamedFileCase{"network_user",
                                  Kind::NetworkUser,
                                  {"   FileStamp:         Brimstar user settings",
                                   "   InstallType:       LAN", "   INIFileType:       UserINI"}},
                    NamedFileCase{"network",
                                  Kind::Network,
                                  {"   FileStamp:         Brimstar network settings",
                                   "   InstallType:       LAN", "   INIFileType:       NetINI"}}),
    [](const auto &p) { return std::string(p.param.name); });

// The command line: what comes before the report, which file is shown, and
// whether the user section is.
struct OptionCase {
    const char *name;
    // The word "$ABS" stands for the absolute path of second.ini, which is not known until the
    // test has its scratch directory.
    std::vector<std::string> args;
    // Usage or complaints about arguments, in order and without their leading newlines; empty when
    // the report must come first.
    std::vector<std::string> before; // messages before the report
    std::string file_stamp;
    bool user_section;
    friend void PrintTo(const OptionCase &x, std::ostream *os) { *os << x.name; }
};

class Options : public Setview, public testing::WithParamInterface<OptionCase> {};

// Three files with three different stamps are in place for every case: one beside the program and
// two in the working directory. The stamp that appears therefore tells which file the command line
// selected.
TEST_P(Options, ParsedAsTheProductDid) {
    Description installed = single_user();
    put("inst/BRSINGLE.INI", installed);
    Description one = testkit::ini::describe(Kind::Empty);
    one.file_stamp = "first";
    put("work/first.ini", one);
    one.file_stamp = "second";
    put("work/second.ini", one);
    std::vector<std::string> args;
    // The absolute path begins with "/", the character that introduces options on DOS, and here it
    // must still be taken as a file name.
    for (const auto &a : GetParam().args)
        args.push_back(a == "$ABS" ? dir.at("work/second.ini") : a);
    auto r = run(args);
    // The line ends on both sides make the search match a complete FileStamp line only, so a
    // longer stamp with the same beginning does not pass.
    std::string stamp = "\n   FileStamp:         " + GetParam().file_stamp + "\n";
    auto at = r.out.find(stamp);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The match begins at the newline that opens the FileStamp message, so the text before it is
    // exactly the earlier messages. With an empty list it must be the empty string, which shows
    // that no usage was printed.
    EXPECT_EQ(r.out.substr(0, at), messages(GetParam().before));
    // Compares two truth values, so the case fails both when the block is missing and when it
    // appears unasked. The blanks after the colon are part of the message.
    EXPECT_EQ(r.out.find("\n   UserInfo:          \n") != std::string::npos,
              GetParam().user_section);
    EXPECT_EQ(r.exit_code, 0);
}

// Must stay equal to the stamp set in single_user().
const char *const installed_stamp = "Single 1.0";
const std::string unknown = "ERROR: Unknown command line argument: ";

// The usage appears only when there are no arguments at all; even the ignored "-i" suppresses it.
// The word "-info" counts in any mixture of case, other words beginning with "-i" or "-I" are
// passed over silently, and the remaining dash arguments shown here are reported while the run
// goes on. For {"-X", "-info", "--info"} that gives two complaints, in order, and still turns the
// user section on. Of two file names the last one wins.
INSTANTIATE_TEST_SUITE_P(
    Setview, Options,
    testing::Values(OptionCase{"no_arguments", {}, usage, installed_stamp, false},
                    OptionCase{"info_alone", {"-info"}, {}, installed_stamp, true},
                    OptionCase{"info_in_capitals", {"-INFO"}, {}, installed_stamp, true},
                    OptionCase{"info_capitalised", {"-Info"}, {}, installed_stamp, true},
                    OptionCase{"info_in_mixed_case", {"-iNfO"}, {}, installed_stamp, true},
                    OptionCase{"i_alone_is_ignored", {"-i"}, {}, installed_stamp, false},
                    OptionCase{"inf_is_ignored", {"-inf"}, {}, installed_stamp, false},
                    OptionCase{"infos_is_ignored", {"-infos"}, {}, installed_stamp, false},
                    OptionCase{"other_i_word_is_ignored", {"-Ixyz"}, {}, installed_stamp, false},
                    OptionCase{"unknown_option", {"-x"}, {unknown + "-x"}, installed_stamp, false},
                    OptionCase{"lone_dash", {"-"}, {unknown + "-"}, installed_stamp, false},
                    OptionCase{"unknown_options_in_order",
                               {"-X", "-info", "--info"},
                               {unknown + "-X", unknown + "--info"},
                               installed_stamp,
                               true},
                    OptionCase{"file_name", {"first.ini"}, {}, "first", false},
                    OptionCase{"argument_beginning_with_slash", {"$ABS"}, {}, "second", false},
                    OptionCase{"two_file_names", {"first.ini", "second.ini"}, {}, "second", false},
                    OptionCase{"info_before_file", {"-info", "first.ini"}, {}, "first", true},
                    OptionCase{"info_after_file", {"first.ini", "-info"}, {}, "first", true}),
    [](const auto &p) { return std::string(p.param.name); });

// Failing opens end the run with their code; failing reads do not.
struct FailureCase {
    // More than a label here: the test compares it with "no_installation" to decide whether it may
    // be skipped, so renaming that case would silently drop the check.
    const char *name;
    // Sets up the files of the case before the run; it receives the scratch directory and not the
    // fixture.
    std::function<void(const testkit::ScratchDir &)> prepare;
    std::vector<std::string> args;
    std::vector<std::string> last; // the run's last messages
    int exit_code;
    // False where a long report comes before the messages of interest; then only the end of the
    // output is compared.
    bool whole = true; // the last messages are the whole output
    friend void PrintTo(const FailureCase &x, std::ostream *os) { *os << x.name; }
};

// Each case pairs the code shown in the message with the exit status. They are different things: a
// failed open gives 255 whatever its code, and a failed read leaves the status at 0.
class Failures : public Setview, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, MessageAndExitStatus) {
    // With no installation beside it, setview looks in the configuration
    // directory, which must hold none.
    if (std::string(GetParam().name) == "no_installation")
        TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    GetParam().prepare(dir);
    auto r = run(GetParam().args);
    std::vector<std::string> lines = lines_of(r.out);
    std::size_t n = GetParam().last.size();
    // Guards the iterator arithmetic below: with fewer lines than expected, end() minus n would
    // point before the beginning of the list.
    ASSERT_GE(lines.size(), n) << r.out;
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end()),
              GetParam().last)
        << r.out;
    // Compares the raw output as well, since lines_of() drops the leading newline and would hide
    // its absence.
    if (GetParam().whole) {
        EXPECT_EQ(r.out, messages(GetParam().last));
    }
    EXPECT_EQ(r.exit_code, GetParam().exit_code);
}

// Starts from the complete description of the kind and lets the case change it before it is
// written, so a case states only what is wrong with its file. It is a free function because the
// prepare functions have no fixture to call put() on.
void write_at(const testkit::ScratchDir &d, const std::string &name,
              const std::function<void(Description &)> &change, Kind kind = Kind::SingleUser) {
    Description desc = testkit::ini::describe(kind);
    change(desc);
    testkit::ini::write(d.at(name), desc);
}

// For cases in which the kind of the file, or the place where it lies, is already the fault.
void nothing(Description &) {}

// The message names both functions whichever of them failed; the cases append the code and the
// full stop.
const std::string open_failed = "OpenIniFile() / OpenOneIniFile() -> ";

// The codes separate the causes: -1 when no usable installation is found, which includes a network
// file without a user's file; -7 when the file has the wrong kind for its name; -3 when it ends
// too early; -6 when a named file is missing or is a directory. An unknown option before a bad
// file name gives its own message first and does not change the code.
INSTANTIATE_TEST_SUITE_P(
    Setview, Failures,
    testing::Values(
        FailureCase{"no_installation", [](const auto &) {}, {"-info"}, {open_failed + "-1."}, 255},
        FailureCase{"network_without_users_file",
                    [](const auto &d) { write_at(d, "inst/BRNET.INI", nothing, Kind::Network); },
                    {"-info"},
                    {open_failed + "-1."},
                    255},
        FailureCase{
            "single_of_the_wrong_kind",
            [](const auto &d) { write_at(d, "inst/BRSINGLE.INI", nothing, Kind::NetworkUser); },
            {"-info"},
            {open_failed + "-7."},
            255},
        FailureCase{"single_with_a_short_header",
                    [](const auto &d) {
                        // 50 bytes end inside the header, so the open itself fails. Compare the
                        // length of 1000 further down, where the open succeeds and the read of the
                        // fixed part fails.
                        write_at(d, "inst/BRSINGLE.INI", [](Description &x) { x.length = 50; });
                    },
                    {"-info"},
                    {open_failed + "-3."},
                    255},
        FailureCase{
            "named_file_missing", [](const auto &) {}, {"nope.ini"}, {open_failed + "-6."}, 255},
        FailureCase{"named_file_is_a_directory",
                    [](const auto &d) { d.mkdir("work/folder.ini"); },
                    {"folder.ini"},
                    {open_failed + "-6."},
                    255},
        FailureCase{"named_file_with_a_short_header",
                    [](const auto &d) { d.write("work/short.ini", "tiny"); },
                    {"-x", "short.ini"},
                    {unknown + "-x", open_failed + "-3."},
                    255},
        FailureCase{"records_past_the_end",
                    [](const auto &d) {
                        // The counts claim more than the file holds. Two of three claimed fonts
                        // are read and shown, and the third gives -3. The one claimed device and
                        // the one claimed application then fail in the same way, each with its own
                        // message. The walk still goes on to the close, and the exit status is 0.
                        write_at(d, "work/lies.ini", [](Description &x) {
                            x.fonts = {{1, "One", "1", 0}, {2, "Two", "2", 0}};
                            x.claimed_fonts = 3;
                            x.claimed_devices = 1;
                            x.claimed_other_apps = 1;
                        });
                    },
                    {"lies.ini"},
                    {" 2 BITFONT BitstreamID: 2", "           FontName:    Two",
                     "           ShortName:   2", "           DirIdx:      0",
                     "ReadIniFont() -> -3.", "ReadIniDevice() -> -3", "ReadIniOtherApp() -> -3",
                     "CloseIniFile() -> 0."},
                    0,
                    false}),
    [](const auto &p) { return std::string(p.param.name); });

// Follows the path where the fixed part is handed to the report unread: the failure is shown
// first, then the settings as empty and zero, with the fallback code page for the texts.
TEST_F(Setview, FixedPartThatCannotBeReadIsShownEmptyAndTheRunGoesOn) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.fonts = {{1, "One", "1", 0}};
    // Long enough for the open to accept the file, too short for the whole fixed part.
    d.length = 1000;
    put("work/cut.ini", d);
    auto r = run({"cut.ini"});
    std::vector<std::string> lines = lines_of(r.out);
    // One failure message, the 52 lines of the fixed part and the close. The font described above
    // does not appear, because the count the walk goes by is 0, as the nFonts line shows.
    ASSERT_EQ(lines.size(), 1u + 52u + 1u) << r.out;
    EXPECT_EQ(lines.front(), "ReadIniFileFixedLen() -> -3.");
    EXPECT_EQ(lines[1], "   FileStamp:         ");
    EXPECT_EQ(lines[4], "   nFonts:            0");
    EXPECT_EQ(lines.back(), "CloseIniFile() -> 0.");
    EXPECT_EQ(r.exit_code, 0);
}

// Coded fields and their names, one named file each.
struct FieldCase {
    const char *name;
    // Changes the description of a single-user file before it is written; fields left alone keep
    // the values describe() gave them.
    std::function<void(Description &)> change;
    // The complete expected line, with its indentation. The test takes its label from it, so it
    // must contain a colon after the label.
    std::string line;
    friend void PrintTo(const FieldCase &x, std::ostream *os) { *os << x.name; }
};

class Fields : public Setview, public testing::WithParamInterface<FieldCase> {};

TEST_P(Fields, ShownByName) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    GetParam().change(d);
    put("work/f.ini", d);
    // The -info option is given in all these cases because some of the fields belong to the user
    // section, which would otherwise not be printed.
    auto r = run({"f.ini", "-info"});
    // Cuts after the first colon, so "   DosVersion:        6.22" is looked up as "
    // DosVersion:". Colons later in a value do not matter. The indentation stays in the label and
    // keeps fields of the same name in different blocks apart.
    std::string label = GetParam().line.substr(0, GetParam().line.find(':') + 1);
    EXPECT_EQ(line_starting(r.out, label), GetParam().line) << r.err;
    EXPECT_EQ(r.exit_code, 0);
}

// The body is a single macro argument, and braces do not protect its commas. Two assignments
// therefore have to stand in parentheses, joined by the comma operator, as in the dos_version
// cases.
#define FIELD(name, body, line)                                                                    \
    FieldCase {                                                                                    \
        name, [](Description &d) { body; }, line                                                   \
    }

// Byte fields print as signed: 0xFF is -1, 0xC8 is 200 - 256 = -56, and 0x9A is -102, whose 16-bit
// pattern is ff9a. Several cases sit on both sides of a table's end, such as LAN types 6 and 7,
// starting windows 9 and 10, and pointing devices 3 and 4. Language 5 is undefined for the program
// but British English for a dictionary, as the two use separate tables. The company name holds %s
// and %n to show that file text is printed as data and never used as a format.
INSTANTIATE_TEST_SUITE_P(
    Setview, Fields,
    testing::Values(
        FIELD("control_z_1a", d.control_z = 0x1A, "   ControlZ:          1ax"),
        FIELD("control_z_zero", d.control_z = 0, "   ControlZ:          0x"),
        FIELD("control_z_high_byte", d.control_z = 0x9A, "   ControlZ:          ff9ax"),
        FIELD("starting_window_ff", d.starting_window = 0xFF, "   StartingWindow:    -1 (Unknown)"),
        FIELD("starting_window_9", d.starting_window = 9,
              "   StartingWindow:    9 (Org chart-graphic)"),
        FIELD("starting_window_10", d.starting_window = 10, "   StartingWindow:    10 (Unknown)"),
        FIELD("dos_version_6_22", (d.dos_major = 6, d.dos_minor = 22),
              "   DosVersion:        6.22"),
        FIELD("dos_version_high_byte", (d.dos_major = 0xC8, d.dos_minor = 0),
              "   DosVersion:        -56.0"),
        FIELD("install_type_3", d.install_type = 3, "   InstallType:       Unknown"),
        FIELD("install_type_ff", d.install_type = 0xFF, "   InstallType:       Unknown"),
        FIELD("ini_file_type_network", d.ini_file_type = 2, "   INIFileType:       NetINI"),
        FIELD("ini_file_type_3", d.ini_file_type = 3, "   INIFileType:       Unknown"),
        FIELD("lan_type_6", d.lan_type = 6, "   LANType:           Banyon, v TBD"),
        FIELD("lan_type_7", d.lan_type = 7, "   LANType:           Unknown"),
        FIELD("lan_type_3", d.lan_type = 3, "   LANType:           IBM PC LAN, v TBD"),
        FIELD("language_0", d.language = 0, "   Language:          0 (American)"),
        FIELD("language_1", d.language = 1, "   Language:          1 (undefined)"),
        FIELD("language_british_is_undefined_here", d.language = 5,
              "   Language:          5 (undefined)"),
        FIELD("use_ems_2", d.use_ems = 2, "   UseEMS:            Yes"),
        FIELD("hint_box_minus_one", d.hint_box = -1, "   HintBox:           Yes"),
        FIELD("decimal_comma", d.decimal_separator = 0, "      DecimalSeparator:    comma"),
        FIELD("decimal_2", d.decimal_separator = 2, "      DecimalSeparator:    unknown"),
        FIELD("thousands_space", d.thousands_separator = 2, "      ThousandsSeparator:  space"),
        FIELD("thousands_none", d.thousands_separator = 3, "      ThousandsSeparator:  none"),
        FIELD("thousands_negative", d.thousands_separator = -1,
              "      ThousandsSeparator:  unknown"),
        FIELD("leading_zeroes_2", d.leading_zeroes = 2, "      LeadingZeroes:       unknown"),
        FIELD("negative_parenthesis_yes", d.negative_parenthesis = 1,
              "      NegativeParenthesis: yes"),
        FIELD("symbol_after", d.symbol_placement = 1, "      SymbolPlacement:     after"),
        FIELD("symbol_placement_2", d.symbol_placement = 2, "      SymbolPlacement:     unknown"),
        FIELD("dictionary_none", d.standard_dictionary.language = -1,
              "      Language:       -1 (None)"),
        FIELD("dictionary_german", d.standard_dictionary.language = 1,
              "      Language:       1 (German)"),
        FIELD("dictionary_dutch", d.standard_dictionary.language = 9,
              "      Language:       9 (Dutch)"),
        FIELD("dictionary_continental_portuguese", d.standard_dictionary.language = 10,
              "      Language:       10 (Continental Portuguese)"),
        FIELD("dictionary_12", d.standard_dictionary.language = 12,
              "      Language:       12 (undefined)"),
        FIELD("gin_driver_3", d.gin_driver = 3,
              "   GINDriver:         3 (Tablet (COM2)) [SETUPBR.EXE]"),
        FIELD("gin_driver_4", d.gin_driver = 4, "   GINDriver:         4 (Unknown) [SETUPBR.EXE]"),
        FIELD("input_device_none", d.input_device_number = 0,
              "   InputDeviceNumber: 0 (None) [BR.EXE]"),
        FIELD("input_device_negative", d.input_device_number = -7,
              "   InputDeviceNumber: -7 (Unknown) [BR.EXE]"),
        FIELD("negative_count", d.claimed_devices = -3, "   nDevices:          -3"),
        FIELD("empty_text", d.screen_driver = "", "   ScreenDriver:      "),
        // Text that fills its field has no terminator: it stops at the width.
        FIELD("file_stamp_without_terminator", d.file_stamp = std::string(47, 'S'),
              "   FileStamp:         " + std::string(47, 'S')),
        FIELD("symbol_without_terminator", d.monetary_symbol = "ABCDEFGH",
              "      MonetarySymbol:      ABCDEF"),
        FIELD("user_name_without_terminator", d.user_name = std::string(30, 'u'),
              "      UserName:           " + std::string(30, 'u')),
        FIELD("company_name", d.company_name = "Keller & Sohn %s %n",
              "      CompanyName:        Keller & Sohn %s %n")),
    [](const auto &p) { return std::string(p.param.name); });

// Record numbers are padded to two places and grow beyond that, so 1 shows as " 1", 99 as "99" and
// 100 as "100" without being cut.
TEST_F(Setview, RecordNumbersAndUnsignedFields) {
    Description d = testkit::ini::describe(Kind::Empty);
    // Fonts 1 to 99 have their own number as ID, so number and ID can be checked against each
    // other. The last one has 65535, which would print as -1 if the field were taken as signed.
    for (int i = 1; i <= 100; ++i)
        d.fonts.push_back({static_cast<std::uint16_t>(i == 100 ? 65535 : i), "F", "S", 0});
    // Names of 13 and 31 characters, and below a path of 129, must come back complete, with no
    // characters lost and nothing from the neighbouring field added.
    d.devices = {{std::string(13, 'D'), std::string(31, 'N'), 65535}};
    d.other_apps = {{"A", std::string(129, 'P')}};
    put("work/many.ini", d);
    auto r = run({"many.ini"});
    EXPECT_EQ(line_starting(r.out, " 1 BITFONT"), " 1 BITFONT BitstreamID: 1");
    EXPECT_EQ(line_starting(r.out, "99 BITFONT"), "99 BITFONT BitstreamID: 99");
    EXPECT_EQ(line_starting(r.out, "100 BITFONT"), "100 BITFONT BitstreamID: 65535");
    EXPECT_EQ(line_starting(r.out, " 1 OUTPUTDEV"),
              " 1 OUTPUTDEV DeviceFileName: " + std::string(13, 'D'));
    EXPECT_EQ(line_starting(r.out, "             DeviceName:"),
              "             DeviceName:     " + std::string(31, 'N'));
    EXPECT_EQ(line_starting(r.out, "             MemoryNeeded:"),
              "             MemoryNeeded:   65535");
    EXPECT_EQ(line_starting(r.out, "             Path:"),
              "             Path: " + std::string(129, 'P'));
    EXPECT_EQ(r.exit_code, 0);
}

// Covers both ways a name without a "/" is resolved: found along PATH, or kept as it is. The
// option "-i" has no effect of its own and is there to keep the usage out of the output.
TEST_F(Setview, ProgramFoundAlongPath) {
    put("inst/BRSINGLE.INI", single_user());
    // Started by its bare name, as the shell finds it: the installation is
    // the directory it was found in.
    auto r = run({"-i"}, {.env_set = {"PATH=/nonexistent:" + dir.at("inst") + ":/usr/bin"},
                          .argv0 = "setview"});
    EXPECT_NE(r.out.find("\n   FileStamp:         Single 1.0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.exit_code, 0);

    // Not on PATH: the name itself, so the current directory.
    put("work/BRSINGLE.INI", testkit::ini::describe(Kind::SingleUser));
    // The file in inst is still there, so the different stamp shows that the lookup moved to the
    // working directory and did not reach the old place some other way.
    r = run({"-i"}, {.env_set = {"PATH=/nonexistent"}, .argv0 = "setview"});
    EXPECT_NE(r.out.find("\n   FileStamp:         Brimstar single-user settings\n"),
              std::string::npos)
        << r.out;
}

TEST_F(Setview, ProgramPathLongerThanSixtyFiveCharacters) {
    // The directory name and "/setview" alone make 60 + 8 = 68 characters, so the path is over the
    // limit wherever the scratch directory lies.
    std::string deep = dir.mkdir("inst/" + std::string(60, 'd'));
    std::string path = deep + "/setview";
    // The program has to be started from the long path itself, since it takes its location from
    // its first argument.
    testkit::install_program(SETVIEW_EXE, path);
    auto r = testkit::run(path, {}, {.cwd = dir.at("work")});
    // The error message is the one that has no newline in front, so it follows the last usage line
    // directly and has to be appended outside messages().
    EXPECT_EQ(r.out, messages(usage) + "Error in: ExtractPath( " + path + " )");
    EXPECT_EQ(r.exit_code, 255);
}

// A report that did not reach its reader is no success: one line on
// standard error naming the cause, and exit status 255.
TEST_F(Setview, ReportThatCannotBeWrittenFails) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    put("inst/BRSINGLE.INI", single_user());
    // A full disk of the test's own, not the system's /dev/full.
    ASSERT_EQ(mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // The shell text that spoils standard output, with the cause the system gives for it. Writing
    // to the device made above, which has the numbers of Linux's /dev/full, fails for lack of
    // space; ">&-" closes the descriptor before setview starts.
    const std::pair<std::string, std::string> cases[] = {{"> \"$1\"", "No space left on device"},
                                                         {">&-", "Bad file descriptor"}};
    for (const auto &[redirection, cause] : cases) {
        // After -c and its text, the shell takes the next arguments as $0 and $1, here the program
        // and the device, so the paths need no quoting of their own. The exec replaces the shell,
        // which makes the exit status setview's own.
        auto r =
            testkit::run("/bin/sh", {"-c", "exec \"$0\" " + redirection, program, dir.at("full")},
                         {.cwd = dir.at("work")});
        EXPECT_EQ(r.exit_code, 255) << redirection;
        EXPECT_EQ(r.err, "setview: cannot write the report: " + cause + "\n");
    }
}

// The output is longer than a page, so a wait would fall due if one were made. As standard output
// is no terminal, bytes waiting on standard input must neither change the report nor hold it up.
TEST_F(Setview, InputThatIsNoTerminalGivesOneByteAWait) {
    put("inst/BRSINGLE.INI", single_user());
    auto closed = run({});
    auto typed = run({}, {.stdin_data = "ab"});
    EXPECT_EQ(typed.out, closed.out);
    EXPECT_EQ(typed.exit_code, 0);
    EXPECT_FALSE(typed.timed_out);
}

// The bundled sample installation, as the README shows it: setview linked
// into the network's directory, Alice's file found along BRUSER.
TEST_F(Setview, BundledSampleInstallation) {
    // The user's name and company are stored masked, so a build with another mask could not read
    // the sample's UserName back.
    if (testkit::ini::user_info_mask() != 0xA5)
        GTEST_SKIP() << "the samples were written with the mask 0xA5";
    // A copy in the scratch directory, because the program is installed beside the settings files
    // and the samples themselves must stay as they are.
    std::filesystem::copy(SAMPLES_DIR, dir.at("install"), std::filesystem::copy_options::recursive);
    // The program looks for its installation in its own directory, so it needs one copy in the
    // network's directory and one in the single user's.
    for (const char *where : {"install/network/setview", "install/single/setview"})
        testkit::install_program(SETVIEW_EXE, dir.at(where));
    auto r = testkit::run(dir.at("install/network/setview"), {"-info"},
                          {.cwd = dir.path(),
                           .env_set = {"BRUSER=" + dir.at("install/users/nobody") + ";" +
                                       dir.at("install/users/alice")}});
    EXPECT_EQ(line_starting(r.out, "   FileStamp:"),
              "   FileStamp:         Brimstar LAN 2.0 user settings");
    EXPECT_EQ(line_starting(r.out, "   nFonts:"), "   nFonts:            5");
    EXPECT_EQ(line_starting(r.out, "      UserName:"), "      UserName:           Alice Marsh");
    EXPECT_EQ(r.exit_code, 0);

    r = testkit::run(dir.at("install/single/setview"), {}, {.cwd = dir.path()});
    EXPECT_EQ(line_starting(r.out, "   FileStamp:"),
              "   FileStamp:         Brimstar 2.0 single-user settings");
    EXPECT_EQ(r.exit_code, 0);

    // The single-user copy is asked for the network's file by name. NetINI in the answer shows
    // that the file is read alone: neither the installation beside the program nor a user's file
    // takes part.
    r = testkit::run(dir.at("install/single/setview"), {"install/network/BRNET.INI"},
                     {.cwd = dir.path()});
    EXPECT_EQ(line_starting(r.out, "   INIFileType:"), "   INIFileType:       NetINI");
    EXPECT_EQ(r.exit_code, 0);
}

// --help alone shows the usage: the synopsis, a line for each operand and
// option, and where the manual page is; anywhere else it is an unknown
// argument, as it always was.
TEST_F(Setview, HelpAloneShowsTheUsage) {
    auto r = run({"--help"});
    EXPECT_TRUE(r.out.starts_with("Usage: setview [INIFILE] [-info] [-json]\n")) << r.out;
    EXPECT_EQ(testkit::help_items(r.out),
              (std::vector<std::string>{"INIFILE", "-info", "-json", "--version", "--help"}))
        << r.out;
    // The last line depends on where the program lies, so the expected text is built from its
    // path. The two line ends before it require an empty line between the options and the pointer
    // to the manual.
    EXPECT_TRUE(r.out.ends_with("\n\n" + testkit::manual_page_line("setview", program))) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);

    // With a second argument "--help" loses its special meaning: it is reported like any unknown
    // option, and the run goes on to the file, whose failure sets the status.
    r = run({"nope.ini", "--help"});
    EXPECT_EQ(r.out, messages({unknown + "--help", open_failed + "-6."}));
    EXPECT_EQ(r.exit_code, 255);
}

// --version alone names the build; anywhere else it is an unknown argument,
// as it always was. The man page's footer names the same version.
TEST_F(Setview, VersionAloneNamesTheBuild) {
    auto r = run({"--version"});
    // The version macro is a string literal, which the compiler joins with its neighbours. This
    // output begins without a newline and ends with one, unlike the report's messages.
    EXPECT_EQ(r.out, "setview (brimstar-lan-tools) " BRTOOLS_EXPECTED_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);

    // Here the word comes first, so the rule is that it must be the only argument, not merely the
    // first.
    r = run({"--version", "nope.ini"});
    EXPECT_EQ(r.out, messages({unknown + "--version", open_failed + "-6."}));
    EXPECT_EQ(r.exit_code, 255);

    std::string page = testkit::read_file(SETVIEW_MAN_PAGE);
    // The newline in front requires the title request to begin a line, which is where roff
    // recognises a request.
    EXPECT_NE(page.find("\n.TH SETVIEW 1 "), std::string::npos);
    // The quotes belong to the text sought: the footer must be one quoted argument of the title
    // line, with exactly this version and nothing after it.
    EXPECT_NE(page.find(" \"brimstar-lan-tools " BRTOOLS_EXPECTED_VERSION "\" "), std::string::npos)
        << "the version in the page's footer";
}

} // namespace
