// SPDX-License-Identifier: ISC
// setview -json as scripts use it: for the sample installation and a table
// of generated files (every kind, the merge, texts without a terminator,
// codes out of range, short and lying files, code pages, odd arguments),
// the document parses with Python's json module and, event by event of the
// walk, holds what the report that setview prints for the same file shows;
// over random files, every number and text of the document is the file's
// bytes at its offset.
#include "test/installation_fixture.h"
#include "test/json_document.h"
#include "test/report_from_document.h"
#include "test/walk_recorder.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/ini/installations.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using setview_json::Document;
using testkit::ini::Description;
using testkit::ini::Kind;

// Every "$DIR" in the text is replaced, not just the first:
// "BRUSER=$DIR/users/nobody;$DIR/users/alice" holds two. The folder's own path must not contain
// "$DIR", because each search starts again at the front of the changed text.
std::string replace_dir(std::string text, const std::string &dir) {
    for (auto at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR"))
        text.replace(at, 4, dir);
    return text;
}

// True for "-info" in whatever case, and only for the whole word. "-i" and "-Ixyz" are not it,
// just as KindOf in the driver passes them over, so a report rebuilt for them has no user section.
bool is_info(const std::string &argument) {
    std::string lower = argument;
    // Lowercased by hand, for ASCII letters alone: adding 32 turns 'I' (73) into 'i' (105). Bytes
    // from 0x80 up in the odd arguments stay as they are, whatever the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower == "-info";
}

// The installation of setview_test::Installation, and a folder for the
// documents read back.
class Json : public setview_test::Installation {
  protected:
    // document_of writes into "out", so the folder has to exist before a test body runs.
    void SetUp() override {
        Installation::SetUp();
        dir.mkdir("out");
    }
    // The document of one run, read back with Python.
    Document document_of(const std::string &json) {
        // The counter gives each document of a test a file of its own, out/0.json, out/1.json and
        // so on, so a second run does not overwrite the first document.
        std::string file = dir.write("out/" + std::to_string(documents_++) + ".json", json);
        std::vector<Document> read = setview_json::read_documents({file});
        // front() of an empty vector is undefined, so a reader that returned nothing yields a
        // default Document.
        return read.empty() ? Document{} : read.front();
    }
    // Runs setview with the arguments, and again with -json among them, and
    // holds the document to the report: the report rebuilt from the
    // document alone is the report, and the document holds nothing else.
    Document expect_document_matches_report(const std::vector<std::string> &args, int code_page,
                                            const testkit::RunOptions &options = {}) {
        // The report is run with the arguments as given and the document with -json put before
        // them, both under the same options. Differences between the two runs can then come only
        // from -json.
        testkit::RunResult report = run(args, options);
        std::vector<std::string> json_args = {"-json"};
        json_args.insert(json_args.end(), args.begin(), args.end());
        testkit::RunResult json = run(json_args, options);
        Document document = document_of(json.out);
        EXPECT_EQ(document.error, "") << json.out;
        // Without a readable document, the comparisons below would only repeat the same failure,
        // so the first message stands alone.
        if (!document.error.empty())
            return document;
        // ReportRun carries what the document itself does not say about the run. The usage text
        // belongs to the report of a run without arguments, since ParseArgs prints it when argc is
        // 1; the -json run has an argument more and prints none.
        setview_json::ReportRun as_run;
        as_run.usage = args.empty();
        as_run.user_info = std::any_of(args.begin(), args.end(), is_info);
        as_run.code_page = code_page;
        // The events come from a walk made inside the test with the same arguments and place. They
        // give the order of the report, while the values have to come from the document.
        EXPECT_EQ(setview_json::report_from(document, as_run, events_of(args, options)), report.out)
            << json.out;
        // Asked only after the rebuild, which is what uses the values: a member that the report
        // has no place for shows up here as left over.
        EXPECT_EQ(document.unused(), std::vector<std::string>{}) << json.out;
        // Exit status and error output must not depend on the form: both paths of SetviewMain pass
        // the walk's status through Finish.
        EXPECT_EQ(json.exit_code, report.exit_code);
        EXPECT_EQ(json.err, report.err);
        return document;
    }
    // What the walk of the same run tells its writers, the walk run here.
    std::vector<setview_test::WalkEvent> events_of(const std::vector<std::string> &args,
                                                   const testkit::RunOptions &options) {
        // The walk in the test has to look where the program looked: the run's own folder if the
        // options name one, else the "work" folder, where the cases put the files that they name
        // without a path.
        setview_test::WalkPlace place{options.cwd.empty() ? dir.at("work") : options.cwd, ""};
        // rfind with position 0 is a test for a prefix, and 7 is the length of "BRUSER=". Without
        // such an entry bruser stays empty; with several, the last one counts.
        for (const auto &entry : options.env_set)
            if (entry.rfind("BRUSER=", 0) == 0)
                place.bruser = entry.substr(7);
        return setview_test::walk_events(program, args, place);
    }
    // Number of documents written so far in this test, used for the next file name.
    int documents_ = 0;
};

using testkit::ini::network_pair;
using testkit::ini::with_records;

// Lays out the sample files as an installation in "inst", users' folders in "users" and a
// single-user file in "work". The first copy may meet files that are already in "inst" and
// replaces them; without overwrite_existing, a name that is already there would make the copy
// throw.
void copy_samples(const testkit::ScratchDir &d) {
    std::filesystem::copy(SAMPLES_DIR "/network", d.at("inst"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(SAMPLES_DIR "/users", d.at("users"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(SAMPLES_DIR "/single/BRSINGLE.INI", d.at("work/BRSINGLE.INI"));
}

// Lets the cases name a file relative to the scratch folder, as in "work/f.ini" or
// "inst/BRNET.INI".
void write(const testkit::ScratchDir &d, const std::string &name, const Description &desc) {
    testkit::ini::write(d.at(name), desc);
}

// Starts from a complete description with records and hands it to the change by reference. A case
// therefore spells out only the fields that it is about, and as each call builds a new
// description, no case sees another's changes.
template <typename Change> Description changed(Kind kind, Change change) {
    Description d = with_records(kind);
    change(d);
    return d;
}

// One row of the table. The rows fill the members by position, so a row that needs a later member
// must write out those before it: the cases that end with 255 give 437 and an empty env first.
struct JsonCase {
    const char *name;
    // Writes the case's files. It runs before setview does and gets the scratch folder, whose path
    // is not known while the table is built.
    std::function<void(const testkit::ScratchDir &)> prepare;
    std::vector<std::string> args; // of the report's run; "$DIR" is the scratch folder
    // Passed on to the rebuild of the report. It is the code page actually used, which can differ
    // from the one in the file: the file with CodePage 999 keeps 437 here.
    int code_page = 437;           // what the texts were converted from
    std::vector<std::string> env;  // "$DIR" is the scratch folder
    // What the shell sees: SetviewMain's -1 arrives as 255.
    int exit_code = 0;
    // GoogleTest prints this name when a case fails, in place of the raw bytes of the struct.
    friend void PrintTo(const JsonCase &c, std::ostream *os) { *os << c.name; }
};

class DocumentAndReport : public Json, public testing::WithParamInterface<JsonCase> {};

TEST_P(DocumentAndReport, HoldTheSameValues) {
    // The case is recognised by its name, so renaming "no_installation" in the table without
    // changing it here would drop the guard.
    const JsonCase &c = GetParam();
    // With no installation beside it, setview looks in the configuration
    // directory, which must hold none.
    if (std::string(c.name) == "no_installation")
        TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    c.prepare(dir);
    // "$DIR" is filled in only now, in the arguments and in the environment alike, since each test
    // has its own scratch folder.
    std::vector<std::string> args;
    for (const auto &a : c.args)
        args.push_back(replace_dir(a, dir.path()));
    testkit::RunOptions options;
    for (const auto &e : c.env)
        options.env_set.push_back(replace_dir(e, dir.path()));
    expect_document_matches_report(args, c.code_page, options);
    // The comparison above shows only that the two runs end alike. This further run pins the
    // status itself, so that two equal failures do not pass for a success.
    EXPECT_EQ(run(args, options).exit_code, c.exit_code);
}

const std::string network_users = "BRUSER=$DIR/users/nobody;$DIR/users/alice";

// The lambda at the end turns each row's name into the test's name, so a name has to be unique and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Setview, DocumentAndReport,
    testing::Values(
        JsonCase{"sample_network_merged_with_info", copy_samples, {"-info"}, 437, {network_users}},
        JsonCase{"sample_network_file_named", copy_samples, {"-info", "$DIR/inst/BRNET.INI"}, 850},
        JsonCase{"sample_single_user_file_named", copy_samples, {"BRSINGLE.INI"}},
        JsonCase{
            "single_user_installation",
            [](const auto &d) { write(d, "inst/BRSINGLE.INI", with_records(Kind::SingleUser)); },
            {}},
        JsonCase{
            "single_user_installation_with_info",
            [](const auto &d) { write(d, "inst/BRSINGLE.INI", with_records(Kind::SingleUser)); },
            {"-INFO"}},
        JsonCase{"network_merged",
                 [](const auto &d) {
                     // The pair belongs together: the network file goes beside the program and the
                     // user's file into the folder that BRUSER names second.
                     write(d, "inst/BRNET.INI", network_pair().network);
                     write(d, "users/alice/BRUSER.INI", network_pair().user);
                 },
                 {"-info"},
                 437,
                 {network_users}},
        JsonCase{"network_devices_past_the_network_files_end",
                 [](const auto &d) {
                     // The header claims four devices, and the other applications are taken out so
                     // that no bytes follow the device records. Left in, their bytes would be read
                     // as the missing devices, and nothing would lie past the file's end.
                     Description net = network_pair().network;
                     net.claimed_devices = 4;
                     net.other_apps.clear();
                     net.claimed_other_apps = 0;
                     write(d, "inst/BRNET.INI", net);
                     write(d, "users/alice/BRUSER.INI", network_pair().user);
                 },
                 {},
                 437,
                 {network_users}},
        JsonCase{"network_without_users_file_falls_back",
                 [](const auto &d) {
                     // Both kinds of installation stand beside the program, but no BRUSER.INI is
                     // written and the case sets no BRUSER, so the network file has no user's file
                     // to be merged with.
                     write(d, "inst/BRNET.INI", network_pair().network);
                     write(d, "inst/BRSINGLE.INI", with_records(Kind::SingleUser));
                 },
                 {"-info"}},
        JsonCase{"empty_template_named",
                 [](const auto &d) { write(d, "work/f.ini", with_records(Kind::Empty)); },
                 {"f.ini", "-info"}},
        JsonCase{"network_users_file_named",
                 [](const auto &d) { write(d, "work/f.ini", network_pair().user); },
                 {"f.ini", "-info"}},
        JsonCase{"network_file_named",
                 [](const auto &d) { write(d, "work/f.ini", network_pair().network); },
                 {"f.ini", "-info"},
                 850},
        JsonCase{"texts_without_terminator",
                 [](const auto &d) {
                     // Each text fills its field to the last byte and leaves no room for a
                     // terminator: 47 for the file stamp, 66 for a directory, 129 for an
                     // application's path. A reader that looked for the zero alone would run on
                     // into the next field.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.file_stamp = std::string(47, 'S');
                               // Eight characters for a field of six bytes, so this one is even
                               // longer than its place.
                               x.monetary_symbol = "ABCDEFGH";
                               for (auto &path : x.dirs)
                                   path = std::string(66, 'P');
                               x.standard_dictionary.file = std::string(14, 'D');
                               x.user_name = std::string(30, 'u');
                               x.company_name = std::string(30, 'c');
                               x.screen_driver = std::string(13, 'V');
                               x.screen_driver_name = std::string(32, 'N');
                               x.input_device_name = std::string(30, 'I');
                               x.fonts = {{1, std::string(60, 'F'), std::string(10, 's'), 0}};
                               x.devices = {{std::string(13, 'D'), std::string(31, 'n'), 1}};
                               x.other_apps = {{std::string(13, 'A'), std::string(129, 'p')}};
                           }));
                 },
                 {"f.ini", "-info"}},
        JsonCase{"codes_out_of_range",
                 [](const auto &d) {
                     // Codes with no entry in their lists, and the ends of the number ranges. The
                     // one-byte fields are read as signed: 0xFF is -1, 0xC8 is 200 - 256 = -56 and
                     // 0x80 is -128. The two-byte ones go to -32768 and 32767.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.install_type = 0xFF;
                               x.ini_file_type = 3;
                               x.lan_type = 7;
                               x.dos_major = 0xC8;
                               x.dos_minor = 0x80;
                               x.control_z = 0x9A;
                               x.code_page = -1;
                               x.language = 1;
                               x.use_ems = 2;
                               x.decimal_separator = 2;
                               x.thousands_separator = -1;
                               x.leading_zeroes = 2;
                               x.negative_parenthesis = -32768;
                               x.symbol_placement = 32767;
                               x.money_decimal_places = -7;
                               x.standard_dictionary.language = 12;
                               x.custom_dictionary.language = -2;
                               x.hint_box = -1;
                               x.starting_window = 0xFF;
                               x.gin_driver = 4;
                               x.input_device_number = -7;
                               x.fonts = {{0, "", "", -32768}};
                           }));
                 },
                 {"f.ini", "-info"}},
        JsonCase{"codes_at_the_ends_of_their_lists",
                 [](const auto &d) {
                     // The neighbours of the values above, on the inner side of each limit:
                     // lan_type 6 against 7, gin_driver 3 against 4, dictionary languages -1 and
                     // 11 against -2 and 12. 0x7F is the largest version byte that still reads as
                     // positive. Together the two cases catch a limit that is off by one.
                     write(d, "work/f.ini", changed(Kind::Network, [](Description &x) {
                               x.lan_type = 6;
                               x.control_z = 0;
                               x.dos_major = 0x7F;
                               x.thousands_separator = 3;
                               x.standard_dictionary.language = -1;
                               x.custom_dictionary.language = 11;
                               x.starting_window = 9;
                               x.gin_driver = 3;
                               x.input_device_number = 0;
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"fixed_part_cut_short",
                 [](const auto &d) {
                     // 1000 bytes end inside the fixed part of 1330. The directories start at 140
                     // and take 66 bytes each, so the cut falls two bytes into the fourteenth,
                     // Palettes, which starts at 140 + 13 * 66 = 998.
                     write(d, "work/f.ini",
                           changed(Kind::SingleUser, [](Description &x) { x.length = 1000; }));
                 },
                 {"-info", "f.ini"}},
        JsonCase{"header_alone",
                 [](const auto &d) {
                     // 56 is exactly the header: its last count stands at 54 and takes two bytes,
                     // and the first setting, LANType, would start at 56.
                     write(d, "work/f.ini",
                           changed(Kind::SingleUser, [](Description &x) { x.length = 56; }));
                 },
                 {"f.ini"}},
        JsonCase{"records_cut_short",
                 [](const auto &d) {
                     // The lists follow one another without a gap, so a raised count also moves
                     // the lists behind it. With four fonts claimed, the devices are looked for at
                     // 1330 + 4 * 74 = 1626, wherever they were written.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.claimed_fonts = 4;
                               x.claimed_devices = 3;
                               x.claimed_other_apps = 2;
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"records_cut_in_the_middle",
                 [](const auto &d) {
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               // 1534 bytes: the fixed part, two fonts of 74, one device of 46 and
                               // ten bytes of the next record. A record that is there only in part
                               // must count as absent.
                               x.length = 1330 + 74 * 2 + 46 + 10;
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"negative_counts",
                 [](const auto &d) {
                     // A negative count gives an empty list, and the lists behind it have no place
                     // in the file, as their start is reckoned from the counts before them. -32768
                     // is the lowest value the field can hold.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.claimed_fonts = -1;
                               x.claimed_devices = -32768;
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"largest_count",
                 [](const auto &d) {
                     // The largest count that a signed 16-bit field can hold. The document still
                     // gets an entry for each of the 32767 indexes, null for those past the file's
                     // end; records for all of them would take 32767 * 142 = 4652914 bytes.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.claimed_other_apps = 32767;
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"not_a_configuration_file",
                 [](const auto &d) { d.write("work/f.ini", "tiny"); },
                 {"f.ini"},
                 437,
                 {},
                 255},
        JsonCase{"named_file_missing", [](const auto &) {}, {"-info", "nope.ini"}, 437, {}, 255},
        JsonCase{"named_file_is_a_directory",
                 [](const auto &d) { d.mkdir("work/f.ini"); },
                 {"f.ini"},
                 437,
                 {},
                 255},
        JsonCase{"no_installation", [](const auto &) {}, {"-info"}, 437, {}, 255},
        JsonCase{"code_page_850",
                 [](const auto &d) {
                     // 0x81 and 0x94 are the same letters in code pages 437 and 850, but 0x9D is a
                     // yen sign in 437 and an O with a stroke in 850. Only that byte shows whether
                     // the file's CodePage was followed.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.code_page = 850;
                               x.company_name = "M\x81ller & S\x94hne \x9D";
                               x.fonts = {{7, "Garamond \x9D", "GAR\x9D", 0}};
                           }));
                 },
                 {"f.ini", "-info"},
                 850},
        // 0xD5 and 0xE7 are no characters in code page 857.
        JsonCase{"code_page_857_with_undefined_bytes",
                 [](const auto &d) {
                     // The undefined bytes stand between good ones, alone in a text, and at the
                     // start of one. The user name is stored masked, so this also covers such
                     // bytes in a text that has to be unmasked first.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.code_page = 857;
                               x.file_stamp = "A\xD5\x80";
                               x.user_name = "\xE7\xE7";
                               x.devices = {{"\xD5.DRV", "Imprimante \x80", 1}};
                           }));
                 },
                 {"f.ini", "-info"},
                 857},
        JsonCase{"code_page_932_with_double_bytes",
                 [](const auto &d) {
                     // 0x82 0xA0 is a single character of two bytes, so the "!" behind it shows
                     // that the reader steps on by two. The other two texts hold a lead byte
                     // without a proper second one.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.code_page = 932;
                               x.file_stamp = "\x82\xA0!";
                               x.screen_driver = "a\x82";         // a lead byte at the end
                               x.screen_driver_name = "\x82\x41"; // a lead byte before ASCII
                           }));
                 },
                 {"f.ini"},
                 932},
        JsonCase{"unknown_code_page_reads_as_437",
                 [](const auto &d) {
                     // There is no code page 999, and the row leaves code_page at its default.
                     // 0x9D must come out as 437's yen sign.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.code_page = 999;
                               x.file_stamp = "\x9D\x81";
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"ebcdic_code_page_reads_as_437",
                 [](const auto &d) {
                     // 37 is a real code page but an EBCDIC one, where 'A' is not 0x41. Followed
                     // to the letter, it would garble the plain "A" of the stamp.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.code_page = 37;
                               x.file_stamp = "A\x9D";
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"control_bytes_in_texts",
                 [](const auto &d) {
                     // Escape sequences that would colour the text, set a terminal's title and
                     // clear its screen, with the quote and the backslash that JSON must escape.
                     // Report and document each have their own way to show them, and the rebuild
                     // has to bring the two together.
                     write(d, "work/f.ini", changed(Kind::SingleUser, [](Description &x) {
                               x.file_stamp = "\x1B[31mRed\x7F\x01\t\r\n\"\\";
                               x.devices = {{"\x1B]0;t\x07", "\x1B[2J", 1}};
                           }));
                 },
                 {"f.ini"}},
        JsonCase{"unknown_arguments",
                 [](const auto &d) { write(d, "work/f.ini", with_records(Kind::SingleUser)); },
                 {"-x", "-j", "-jso", "-jsonx", "--json", "-", "-i", "-Ixyz", "-\xC2\x85\x1B",
                  "-\xFF\xFE", "f.ini"}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Json, ProgramPathTooLongForTheLibrary) {
    // Sixty letters in one folder name make the path of the link too long, however short the
    // scratch folder's own path is.
    std::string deep = dir.mkdir("inst/" + std::string(60, 'd'));
    // Both run and events_of start from this member, so it has to be changed before the
    // comparison.
    program = deep + "/setview";
    ASSERT_EQ(symlink(SETVIEW_EXE, program.c_str()), 0);
    Document d = expect_document_matches_report({"-info"}, 437);
    // The path must come back whole in the error, although it was too long to be used.
    EXPECT_EQ(d.text("/errors/0/path"), program);
}

// Where the document holds what: the top level, and the members of each
// object in the order in which the report shows them.
TEST_F(Json, ShapeOfTheDocument) {
    // The description has at least two fonts and two devices, which the paths /fonts/1 and
    // /devices/1 below rely on.
    put("work/f.ini", with_records(Kind::SingleUser));
    Document d = document_of(run({"-json", "f.ini", "-info"}).out);
    ASSERT_EQ(d.error, "");
    using Keys = std::vector<std::string>;
    // userInfo is a key only because -info was given; the next test, without it, has no such key,
    // not even with null.
    EXPECT_EQ(d.keys(""),
              (Keys{"header", "settings", "userInfo", "fonts", "devices", "otherApps", "errors"}));
    // A code is followed by a second member with "_name" added, which holds its meaning in words.
    // Plain numbers such as nFonts have none.
    EXPECT_EQ(d.keys("/header"),
              (Keys{"FileStamp", "InstallType", "InstallType_name", "INIFileType",
                    "INIFileType_name", "nFonts", "nDevices", "nOtherApps"}));
    EXPECT_EQ(d.keys("/settings"), (Keys{"LANType",
                                         "LANType_name",
                                         "DosVersion",
                                         "ControlZ",
                                         "CodePage",
                                         "Language",
                                         "Language_name",
                                         "UseEMS",
                                         "UseEMS_name",
                                         "SpeedKeys",
                                         "MoneyInfo",
                                         "DirInfo",
                                         "StandardDictionary",
                                         "CustomDictionary",
                                         "HintBox",
                                         "HintBox_name",
                                         "StartingWindow",
                                         "StartingWindow_name",
                                         "ScreenDriver",
                                         "ScreenDriverName",
                                         "GINDriver",
                                         "GINDriver_name",
                                         "InputDeviceName",
                                         "InputDeviceNumber",
                                         "InputDeviceNumber_name"}));
    EXPECT_EQ(d.keys("/settings/DosVersion"), (Keys{"Major", "Minor"}));
    // Uninterpreted is one member here but a list of 26 numbers, as fixed_part_fields spells out
    // below.
    EXPECT_EQ(d.keys("/settings/SpeedKeys"),
              (Keys{"NextPtSpeedKey", "Uninterpreted", "TimingSpeedKey"}));
    EXPECT_EQ(d.keys("/settings/MoneyInfo"),
              (Keys{"DecimalSeparator", "DecimalSeparator_name", "ThousandsSeparator",
                    "ThousandsSeparator_name", "LeadingZeroes", "LeadingZeroes_name",
                    "NegativeParenthesis", "NegativeParenthesis_name", "MonetarySymbol",
                    "SymbolPlacement", "SymbolPlacement_name", "MoneyDecimalPlaces"}));
    EXPECT_EQ(d.keys("/settings/DirInfo"),
              (Keys{"Data", "Font[0]", "Font[1]", "Bitstream", "Cache", "Program", "Gallery",
                    "SlideShow", "StandardDictionary", "CustomDictionary", "Mail", "Samples",
                    "Layouts", "Palettes", "Access"}));
    EXPECT_EQ(d.keys("/settings/CustomDictionary"), (Keys{"File", "Language", "Language_name"}));
    EXPECT_EQ(d.keys("/userInfo"), (Keys{"UserName", "CompanyName"}));
    EXPECT_EQ(d.keys("/fonts/1"), (Keys{"BitstreamID", "FontName", "ShortName", "DirIdx"}));
    EXPECT_EQ(d.keys("/devices/1"), (Keys{"DeviceFileName", "DeviceName", "MemoryNeeded"}));
    EXPECT_EQ(d.keys("/otherApps/0"), (Keys{"Name", "Path"}));
    EXPECT_EQ(d.count("/errors"), 0u);
}

// The layout, exactly: two spaces a level, one member a line, empty lists
// on the line of their key, a line break at the end.
TEST_F(Json, LayoutOfADocumentWithNothingRead) {
    // Two failures of different origin: an argument that ParseArgs does not know, and a named file
    // that is missing. The argument is expected first, although RunAsJson hands it over after the
    // walk, so the walk's own errors have to be kept back until the arguments are written.
    auto r = run({"-json", "-x", "nope.ini"});
    EXPECT_EQ(r.out, "{\n"
                     "  \"header\": null,\n"
                     "  \"settings\": null,\n"
                     "  \"fonts\": [],\n"
                     "  \"devices\": [],\n"
                     "  \"otherApps\": [],\n"
                     "  \"errors\": [\n"
                     "    {\n"
                     "      \"call\": \"ParseArgs\",\n"
                     "      \"argument\": \"-x\"\n"
                     "    },\n"
                     "    {\n"
                     "      \"call\": \"OpenOneIniFile\",\n"
                     "      \"result\": -6\n"
                     "    }\n"
                     "  ]\n"
                     "}\n");
    // The failed open is told in the document alone, with no second message on standard error.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 255);
}

// What the text looks like on the wire: escapes for every control
// character, U+FFFD and the bytes beside it where a byte is no character.
TEST_F(Json, ControlCharactersAreEscapedAndRawBytesKept) {
    // Code page 857 is chosen because 0xD5 is no character in it, so the stamp ends with a byte
    // that cannot be converted.
    put("work/f.ini", changed(Kind::SingleUser, [](Description &x) {
            x.code_page = 857;
            x.file_stamp = "\x1B[31mRed\x7F\xD5";
        }));
    auto r = run({"-json", "f.ini", "-\xC2\x85x\xFF"});
    // U+FFFD stands for any lost byte, so the text alone could not be turned back. The added
    // "_hex" member gives the whole field: 1b5b33316d is the escape sequence, 526564 is "Red",
    // then 7f and the lost d5.
    EXPECT_NE(r.out.find("\"FileStamp\": \"\\u001b[31mRed\\u007f\xEF\xBF\xBD\",\n"
                         "    \"FileStamp_hex\": \"1b5b33316d5265647fd5\",\n"),
              std::string::npos)
        << r.out;
    // Arguments are read as UTF-8, not in the file's code page: 0xC2 0x85 is the control character
    // U+0085 and is escaped, while 0xFF can stand in no UTF-8 text and becomes U+FFFD. The hex
    // form again starts at the first byte, 2d for "-".
    EXPECT_NE(r.out.find("\"argument\": \"-\\u0085x\xEF\xBF\xBD\",\n"
                         "      \"argument_hex\": \"2dc28578ff\"\n"),
              std::string::npos)
        << r.out;
}

// The outputs are compared byte by byte with that of the plain form. "-json" after the file name
// works because ParseArgs looks through all arguments for it before it handles any.
TEST_F(Json, OptionMatchedWhateverItsCaseAndPlace) {
    put("work/f.ini", with_records(Kind::SingleUser));
    std::string expected = run({"-json", "f.ini"}).out;
    // Guards the reference itself: were it not a document, the comparisons below would prove
    // nothing.
    ASSERT_EQ(expected.front(), '{');
    for (const auto &args : std::vector<std::vector<std::string>>{{"-JSON", "f.ini"},
                                                                  {"-Json", "f.ini"},
                                                                  {"f.ini", "-jSoN"},
                                                                  {"-json", "f.ini", "-json"}})
        EXPECT_EQ(run(args).out, expected) << args[0] << " " << args[1];
    // Alone, -json shows the installation, with no usage text.
    put("inst/BRSINGLE.INI", with_records(Kind::SingleUser));
    // The usage text would begin with a line break, so the first character is enough to tell the
    // two apart.
    EXPECT_EQ(run({"-json"}).out.front(), '{');
}

TEST_F(Json, DocumentThatCannotBeWrittenFails) {
    // Only root may make a device node, so for other users the test is skipped and not failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    put("work/f.ini", with_records(Kind::SingleUser));
    // A full disk of the test's own, not the system's /dev/full.
    ASSERT_EQ(mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // The shell is there for the redirection: "$0" is the program and "$1" the device. With exec
    // the program takes the shell's place, so the exit status is its own.
    auto r =
        testkit::run("/bin/sh", {"-c", "exec \"$0\" -json f.ini > \"$1\"", program, dir.at("full")},
                     {.cwd = dir.at("work")});
    // -1 again, because Finish, or RunAsJson itself, turns a failed write into a failure even when
    // the walk went well.
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("setview: cannot write the report"), std::string::npos) << r.err;
}

// Standard input that stays open and never delivers a byte: the document
// never reads it, and the report into a pipe has no page to wait at.
TEST_F(Json, NothingWaitsForInput) {
    put("work/f.ini", with_records(Kind::SingleUser));
    // Runs the program with a FIFO as its input whose writer sleeps, for at
    // most $1 seconds (exit status 124 when that ends it).
    const std::string script = "seconds=$1; shift; mkfifo input$$; sleep 30 > input$$ 2>&1 &\n"
                               "timeout \"$seconds\" \"$0\" \"$@\" < input$$; status=$?\n"
                               "kill $!; rm input$$; exit $status";
    // "$0" is the program and "$1" the limit of ten seconds; after the shift, "$@" holds setview's
    // own arguments. The sleeping writer keeps the FIFO open, so a read would neither get a byte
    // nor see the end of input, and would hang until timeout ends it with 124.
    auto json = testkit::run("/bin/sh", {"-c", script, program, "10", "-json", "f.ini"},
                             {.cwd = dir.at("work")});
    EXPECT_EQ(json.exit_code, 0);
    EXPECT_EQ(json.out.back(), '\n');
    // Into a pipe the report does not wait either (at a terminal it would:
    // JsonAtATerminal shows that the document does not).
    auto report =
        testkit::run("/bin/sh", {"-c", script, program, "10", "f.ini"}, {.cwd = dir.at("work")});
    EXPECT_EQ(report.exit_code, 0) << "the report waited for a key it had no page for";
}

// The example of setview(1) and the README: which users have which output
// devices of their own.
TEST_F(Json, JqExampleOfTheManual) {
    // jq is not part of the build, so a machine without it skips the test.
    if (testkit::run("/bin/sh", {"-c", "command -v jq"}).exit_code != 0)
        GTEST_SKIP() << "jq is not installed";
    // The user's description of the pair has the name Alice Marsh, as the expected output shows;
    // only her devices are replaced.
    Description alice = network_pair().user;
    alice.devices = {{"U0.DRV", "Her printer", 7}, {"PLOT.DRV", "Pen plotter", 9}};
    put("users/alice/BRUSER.INI", alice);
    Description bob = network_pair().user;
    bob.user_name = "Bob Stone";
    bob.devices = {{"EPSON.DRV", "Epson FX-80", 64}};
    put("users/bob/BRUSER.INI", bob);
    // Carol's file claims a second device that it does not hold, so her list of devices has a null
    // at its end. This is what select(.) in the example is for.
    Description cut = network_pair().user;
    cut.user_name = "Carol Reed";
    cut.claimed_devices = 2;
    // The applications must go: their records would follow the first device, and their bytes would
    // be taken for the second.
    cut.other_apps.clear();
    cut.claimed_other_apps = 0;
    put("users/carol/BRUSER.INI", cut);
    // As printed there, with "$1" for the installation and "$0" for setview.
    const std::string example =
        "for f in \"$1\"/users/*/BRUSER.INI; do \"$0\" -json -info \"$f\"; done |\n"
        "  jq -r '.userInfo.UserName + \": \" +\n"
        "    ([.devices[] | select(.) | .DeviceName] | join(\", \"))'";
    // The shell expands the pattern in sorted order, which gives alice, bob, carol as expected
    // below. The paths are absolute, so the folder in which it runs does not matter.
    auto r = testkit::run("/bin/sh", {"-c", example, program, dir.path()});
    EXPECT_EQ(r.out, "Alice Marsh: Her printer, Pen plotter\n"
                     "Bob Stone: Epson FX-80\n"
                     "Carol Reed: Her printer\n");
    EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// Random files: every number of the document is the file's bytes at its
// offset, every text the field's bytes up to its terminator, every record
// present exactly when it lies inside the file, and the report rebuilt from
// the document is the report.

enum class Bytes { Signed8, Signed16, Unsigned16, Text, MaskedText };

// Ties a member of the document to its bytes in the file. For the fixed part, path is complete and
// offset counts from the start of the file; for a record, both are relative to the record. Numbers
// leave width at 0, as their kind already says how many bytes they take.
struct FieldAt {
    std::string path;
    std::size_t offset;
    Bytes bytes;
    std::size_t width = 0; // of a text
};

// The layout is written out here a second time, as numbers, so that the document is checked
// against the file's bytes and not against the code that reads them. The last field starts at 1328
// and ends the fixed part at 1330. Bytes 49 and 1225 to 1250 belong to no member and are not
// checked.
std::vector<FieldAt> fixed_part_fields() {
    std::vector<FieldAt> f = {
        {"/header/FileStamp", 0, Bytes::Text, 47},
        {"/header/InstallType", 47, Bytes::Signed8},
        {"/header/INIFileType", 48, Bytes::Signed8},
        {"/header/nFonts", 50, Bytes::Signed16},
        {"/header/nDevices", 52, Bytes::Signed16},
        {"/header/nOtherApps", 54, Bytes::Signed16},
        {"/settings/LANType", 56, Bytes::Signed8},
        {"/settings/DosVersion/Major", 57, Bytes::Signed8},
        {"/settings/DosVersion/Minor", 58, Bytes::Signed8},
        {"/settings/ControlZ", 59, Bytes::Signed8},
        {"/settings/CodePage", 60, Bytes::Signed16},
        {"/settings/Language", 62, Bytes::Signed16},
        {"/settings/UseEMS", 64, Bytes::Signed16},
        {"/settings/SpeedKeys/NextPtSpeedKey", 66, Bytes::Signed16},
        {"/settings/SpeedKeys/TimingSpeedKey", 120, Bytes::Signed16},
        {"/settings/MoneyInfo/DecimalSeparator", 122, Bytes::Signed16},
        {"/settings/MoneyInfo/ThousandsSeparator", 124, Bytes::Signed16},
        {"/settings/MoneyInfo/LeadingZeroes", 126, Bytes::Signed16},
        {"/settings/MoneyInfo/NegativeParenthesis", 128, Bytes::Signed16},
        {"/settings/MoneyInfo/MonetarySymbol", 130, Bytes::Text, 6},
        {"/settings/MoneyInfo/SymbolPlacement", 136, Bytes::Signed16},
        {"/settings/MoneyInfo/MoneyDecimalPlaces", 138, Bytes::Signed16},
        {"/settings/StandardDictionary/File", 1130, Bytes::Text, 14},
        {"/settings/StandardDictionary/Language", 1144, Bytes::Signed16},
        {"/settings/CustomDictionary/File", 1146, Bytes::Text, 14},
        {"/settings/CustomDictionary/Language", 1160, Bytes::Signed16},
        {"/settings/HintBox", 1162, Bytes::Signed16},
        {"/settings/StartingWindow", 1164, Bytes::Signed8},
        {"/userInfo/UserName", 1165, Bytes::MaskedText, 30},
        {"/userInfo/CompanyName", 1195, Bytes::MaskedText, 30},
        {"/settings/ScreenDriver", 1251, Bytes::Text, 13},
        {"/settings/ScreenDriverName", 1264, Bytes::Text, 32},
        {"/settings/GINDriver", 1296, Bytes::Signed16},
        {"/settings/InputDeviceName", 1298, Bytes::Text, 30},
        {"/settings/InputDeviceNumber", 1328, Bytes::Signed16},
    };
    // 26 words of two bytes, from 68 to 118; the next field, TimingSpeedKey, follows at 120.
    for (std::size_t k = 0; k < 26; ++k)
        f.push_back({"/settings/SpeedKeys/Uninterpreted/" + std::to_string(k), 68 + 2 * k,
                     Bytes::Signed16});
    // In the order in which they lie in the file, since the offsets below are reckoned from the
    // index.
    const char *const dirs[] = {
        "Data",    "Font[0]", "Font[1]",   "Bitstream",          "Cache",
        "Program", "Gallery", "SlideShow", "StandardDictionary", "CustomDictionary",
        "Mail",    "Samples", "Layouts",   "Palettes",           "Access"};
    // Data is at 140 and Access at 140 + 14 * 66 = 1064. It ends at 1130, where the standard
    // dictionary's file name begins.
    for (std::size_t i = 0; i < 15; ++i)
        f.push_back({std::string("/settings/DirInfo/") + dirs[i], 140 + 66 * i, Bytes::Text, 66});
    return f;
}

// A font record takes 74 bytes: the last field starts at 72 and is two bytes long. BitstreamID is
// unsigned, so 0xFFFF must appear as 65535 and not as -1.
const std::vector<FieldAt> font_fields = {{"BitstreamID", 0, Bytes::Unsigned16},
                                          {"FontName", 2, Bytes::Text, 60},
                                          {"ShortName", 62, Bytes::Text, 10},
                                          {"DirIdx", 72, Bytes::Signed16}};
// 46 bytes a record; MemoryNeeded is unsigned too.
const std::vector<FieldAt> device_fields = {{"DeviceFileName", 0, Bytes::Text, 13},
                                            {"DeviceName", 13, Bytes::Text, 31},
                                            {"MemoryNeeded", 44, Bytes::Unsigned16}};
// 13 + 129 = 142 bytes a record, without numbers.
const std::vector<FieldAt> other_app_fields = {{"Name", 0, Bytes::Text, 13},
                                               {"Path", 13, Bytes::Text, 129}};

// Reads a number with the low byte first. The result is a long, which holds the signed range as
// well as unsigned values up to 65535: FF FF is -1 as Signed16 and 65535 as Unsigned16. The caller
// makes sure that the bytes lie inside the file.
long value_at(const std::string &file, std::size_t at, Bytes bytes) {
    // Through unsigned char, because a plain char may be negative, and its sign bits would then
    // spoil the other byte when the two are joined.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[at + i]); };
    switch (bytes) {
    case Bytes::Signed8:
        return static_cast<std::int8_t>(byte(0));
    case Bytes::Signed16:
        return static_cast<std::int16_t>(byte(0) | byte(1) << 8);
    case Bytes::Unsigned16:
        return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    // Texts are not read here; expect_fields sends them to text_at.
    default:
        return 0;
    }
}

// The mask is taken off before the terminator is looked for, since a masked zero is not zero in
// the file. Without a terminator find gives npos, and substr then keeps the full width.
std::string text_at(const std::string &file, const FieldAt &field, std::size_t base) {
    std::string bytes = file.substr(base + field.offset, field.width);
    if (field.bytes == Bytes::MaskedText)
        for (char &c : bytes)
            c = static_cast<char>(c ^ testkit::ini::user_info_mask());
    return bytes.substr(0, bytes.find('\0'));
}

void expect_fields(Document &d, const std::string &file, const std::string &prefix,
                   const std::vector<FieldAt> &fields, std::size_t base, int code_page) {
    // The document's text is compared as the bytes it was made from, which is why the code page is
    // needed; this also works where a byte had no character.
    for (const FieldAt &f : fields) {
        const std::string path = prefix + f.path;
        if (f.bytes == Bytes::Text || f.bytes == Bytes::MaskedText)
            EXPECT_EQ(d.field(path, code_page), text_at(file, f, base)) << path;
        else
            EXPECT_EQ(d.number(path), value_at(file, base + f.offset, f.bytes)) << path;
    }
}

// One list of records: an entry per index below the count, present exactly
// when the record lies inside the file (nowhere when a count before the list
// is negative).
void expect_records(Document &d, const std::string &file, const char *list, long count,
                    std::optional<std::size_t> first, std::size_t size,
                    const std::vector<FieldAt> &fields, int code_page) {
    const std::string path = std::string("/") + list;
    // An assertion that fails here leaves only this function; the caller goes on with the next
    // list.
    ASSERT_EQ(d.count(path), static_cast<std::size_t>(std::max(count, 0L))) << path;
    for (long i = 0; i < count; ++i) {
        const std::string entry = path + "/" + std::to_string(i);
        // The 0 for a missing start is only there to have a number: inside is false then, and base
        // is not used.
        std::size_t base = first.value_or(0) + size * static_cast<std::size_t>(i);
        // The whole record has to fit. In a file of 1534 bytes with two fonts, the devices start
        // at 1478: the first ends at 1524 and is present, the second would end at 1570 and must be
        // null.
        bool inside = first.has_value() && base + size <= file.size();
        EXPECT_EQ(!d.is_null(entry), inside) << entry;
        // An entry that is wrongly null has been reported already, and it has no fields to look
        // up.
        if (inside && !d.is_null(entry))
            expect_fields(d, file, entry + "/", fields, base, code_page);
    }
}

// Text-like bytes: printable ASCII, controls and bytes from 0x80 up, cut by
// a terminator at a random place or by the field's width, with junk after.
void random_text(std::mt19937 &random, std::string &file, std::size_t at, std::size_t width) {
    // Both ends are possible: 0 gives an empty text, and width gives one without a terminator, as
    // the index below never reaches it.
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, width)(random);
    for (std::size_t i = 0; i < width; ++i) {
        // Of ten values, five give printable ASCII, two give controls and three give bytes from
        // 0x80 up.
        int kind = std::uniform_int_distribution<int>(0, 9)(random);
        int low = kind < 5 ? 0x20 : kind < 7 ? 0x01 : 0x80;
        int high = kind < 5 ? 0x7E : kind < 7 ? 0x20 : 0xFF;
        int value = std::uniform_int_distribution<int>(low, high)(random);
        // Controls: 0x01 to 0x1F and DEL.
        char c = static_cast<char>(kind >= 5 && kind < 7 && value == 0x20 ? 0x7F : value);
        // The values chosen are never zero, so the zero at length is the only one and marks the
        // text's end. What follows it is the junk that must not show up in the document.
        file[at + i] = i == length ? '\0' : c;
    }
}

// The counterpart of value_at, low byte first; -1 is stored as FF FF.
void put_16(std::string &file, std::size_t at, int value) {
    file[at] = static_cast<char>(value & 0xFF);
    file[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

TEST_F(Json, NumbersAndTextsAreTheFilesBytes) {
    // The file's CodePage and the code page its texts are read in.
    const std::pair<int, int> code_pages[] = {{437, 437}, {850, 850}, {852, 852}, {857, 857},
                                              {865, 865}, {866, 866}, {0, 437},   {37, 437},
                                              {999, 437}, {-1, 437}};
    // A fixed seed makes the same files on each run with the same standard library, so a failure
    // can be repeated. It is named in the trace of each file.
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    auto any_byte = std::uniform_int_distribution<int>(0, 255);
    const std::vector<FieldAt> fixed_fields = fixed_part_fields();
    constexpr int files = 150;

    std::vector<std::string> bytes(files), names(files), reports(files);
    std::vector<int> in_use(files), report_exit(files);
    std::vector<std::string> documents;
    for (int n = 0; n < files; ++n) {
        std::string file(1330, '\0');
        for (char &c : file)
            c = static_cast<char>(any_byte(random));
        // The texts are laid over the random bytes, which would otherwise hold a zero only here
        // and there.
        for (const FieldAt &f : fixed_fields)
            if (f.bytes == Bytes::Text || f.bytes == Bytes::MaskedText)
                random_text(random, file, f.offset, f.width);
        // random_text wrote the two user texts plain, so their 60 bytes are masked afterwards, as
        // the file has to hold them. text_at takes the same mask off again, since applying it
        // twice changes nothing.
        for (std::size_t i = 1165; i < 1165 + 60; ++i)
            file[i] = static_cast<char>(file[i] ^ testkit::ini::user_info_mask());
        // 9 is the last index of code_pages; a pair added there needs a higher limit here.
        const auto &[code_page, reads_as] =
            code_pages[std::uniform_int_distribution<std::size_t>(0, 9)(random)];
        // Set after the random fill, which has covered this field too.
        put_16(file, 60, code_page);
        int counts[3];
        // The counts stand at 50, 52 and 54, in the order fonts, devices, applications. Negative
        // ones are made on purpose.
        for (int k = 0; k < 3; ++k) {
            counts[k] = std::uniform_int_distribution<int>(-2, 4)(random);
            put_16(file, 50 + 2 * static_cast<std::size_t>(k), counts[k]);
        }
        // Sizes and field tables run in the same order as the counts, and the index k ties the
        // three together.
        const std::size_t sizes[] = {74, 46, 142};
        const std::vector<FieldAt> *record_fields[] = {&font_fields, &device_fields,
                                                       &other_app_fields};
        // A negative count writes no records, but the lists after it still write theirs. With
        // counts of -1, 2 and 1 the file does hold device bytes, and the document must show them
        // as null all the same.
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < counts[k]; ++i) {
                std::string record(sizes[k], '\0');
                for (char &c : record)
                    c = static_cast<char>(any_byte(random));
                // Taken before the record is appended, so it is the record's own start in the
                // file.
                std::size_t at = file.size();
                file += record;
                for (const FieldAt &f : *record_fields[k])
                    if (f.bytes == Bytes::Text)
                        random_text(random, file, at + f.offset, f.width);
            }
        }
        // A third of the files end early, somewhere in their records.
        if (file.size() > 1330 && std::uniform_int_distribution<int>(0, 2)(random) == 0)
            file.resize(std::uniform_int_distribution<std::size_t>(1330, file.size() - 1)(random));
        // Kept after the cut, so that the expectations are drawn from the bytes that setview
        // really got.
        bytes[n] = file;
        in_use[n] = reads_as;
        names[n] = "r" + std::to_string(n) + ".ini";
        dir.write("work/" + names[n], file);

        auto report = run({"-info", names[n]});
        reports[n] = report.out;
        report_exit[n] = report.exit_code;
        auto json = run({"-info", "-json", names[n]});
        EXPECT_EQ(json.exit_code, report.exit_code) << names[n];
        documents.push_back(dir.write("out/" + names[n] + ".json", json.out));
    }

    // The list is read in one call, and the results are matched to the files by position, so a
    // missing one would shift all that follow; hence the check of the size.
    std::vector<Document> read = setview_json::read_documents(documents);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(files));
    for (int n = 0; n < files; ++n) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", file " + names[n]);
        Document &d = read[static_cast<std::size_t>(n)];
        ASSERT_EQ(d.error, "");
        const std::string &file = bytes[n];
        expect_fields(d, file, "", fixed_fields, 0, in_use[n]);
        // The counts are taken from the file's bytes again, the way a reader would find them.
        long fonts = value_at(file, 50, Bytes::Signed16);
        long devices = value_at(file, 52, Bytes::Signed16);
        long apps = value_at(file, 54, Bytes::Signed16);
        // Raised to 0 first, since a negative number turned into size_t would become a huge one.
        auto fonts_n = static_cast<std::size_t>(std::max(fonts, 0L));
        auto devices_n = static_cast<std::size_t>(std::max(devices, 0L));
        // Left empty when a count before the list is negative. With two fonts and three devices,
        // the devices start at 1330 + 148 = 1478 and the applications at 1478 + 138 = 1616.
        std::optional<std::size_t> first_device, first_app;
        if (fonts >= 0)
            first_device = 1330 + 74 * fonts_n;
        if (fonts >= 0 && devices >= 0)
            first_app = 1330 + 74 * fonts_n + 46 * devices_n;
        expect_records(d, file, "fonts", fonts, 1330, 74, font_fields, in_use[n]);
        expect_records(d, file, "devices", devices, first_device, 46, device_fields, in_use[n]);
        expect_records(d, file, "otherApps", apps, first_app, 142, other_app_fields, in_use[n]);
        // The runs above had -info and a file name, so the user section is expected, and
        // as_run.usage is not set.
        setview_json::ReportRun as_run;
        as_run.user_info = true;
        as_run.code_page = in_use[n];
        EXPECT_EQ(setview_json::report_from(d, as_run,
                                            setview_test::walk_events(program, {"-info", names[n]},
                                                                      {dir.at("work"), ""})),
                  reports[n]);
        // Checked last, when both the field comparisons and the rebuild have gone through the
        // document.
        EXPECT_EQ(d.unused(), std::vector<std::string>{});
    }
}

} // namespace
