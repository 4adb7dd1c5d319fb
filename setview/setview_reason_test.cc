// SPDX-License-Identifier: ISC
// Why setview could not start or open its files, told at a terminal: each
// failure's fixed message on standard output is followed, when standard
// error is a terminal, by one line there that says why (the file and the
// system's reason, or every directory the installation was looked for in);
// with standard error to a pipe nothing is added and standard output and
// the exit status are exactly as before.
#include "brtools_config_dir.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/ordinary_user.h"
#include "testkit/private_mount.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/text.h"
#include "testkit/tty/reason_test.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testkit::replace_all;
using testkit::ScratchDir;
using testkit::ini::Description;
using testkit::ini::Kind;

// Begins with a line end but stops just before the status number. Each case appends its own, such
// as "-6.", and no line end follows it.
const std::string open_failed = "\nOpenIniFile() / OpenOneIniFile() -> ";
// The part below the scratch folder is already 5 + 60 + 8 = 73 characters, so the full path
// exceeds the 65 that the expected message names, wherever the scratch folder lies.
const std::string long_program = "inst/" + std::string(60, 'd') + "/setview";

// One failure to provoke and what setview must say about it. The cases fill it by position, so a
// new field belongs at the end with a default value, or every case has to change.
struct ReasonCase {
    const char *name;
    std::function<void(const ScratchDir &)> prepare;
    std::vector<std::string> args;
    std::vector<std::string> env; // NAME=value; BRUSER is unset otherwise
    bool as_nobody;               // run as an ordinary user
    // In these, $D stands for the scratch folder, $C for the configuration
    // directory, $P for the program's path and $N for its length.
    std::string out;
    // The status as the shell would see it, the same with and without a terminal.
    int exit_code;
    std::string reason; // the line added on a terminal's standard error
    // Relative to the scratch folder and one of the two links that SetUp makes. It selects what is
    // started and also what $P and $N expand to.
    std::string program = "inst/setview";
    // googletest finds this by argument-dependent lookup and prints the case's name in messages;
    // otherwise it would fall back to dumping the object's bytes.
    friend void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.name; }
};

// setview is copied into "inst/" (where an ordinary user may run it too),
// and linked there under a long name; it runs in "work/".
class Reasons : public testkit::ReasonTest, public testing::WithParamInterface<ReasonCase> {
  protected:
    void SetUp() override {
        const ReasonCase &c = GetParam();
        skip_unless_runnable(c.as_nobody, expected());
        if (IsSkipped())
            return;
        dir.mkdir("work");
        dir.mkdir(long_program.substr(0, long_program.rfind('/')));
        testkit::copy_program(SETVIEW_EXE, dir, "inst/setview");
        ASSERT_EQ(symlink(dir.at("inst/setview").c_str(), dir.at(long_program).c_str()), 0);
        c.prepare(dir);
    }
    // The case's expectation with $P and $N, which only setview's have.
    testkit::ExpectedFailure expected() {
        const ReasonCase &c = GetParam();
        std::string program = dir.at(c.program);
        auto own = [&](const std::string &s) {
            return replace_all(replace_all(s, "$P", program), "$N", std::to_string(program.size()));
        };
        return {own(c.out), c.exit_code, own(c.reason)};
    }
    std::vector<std::string> command_line() {
        const ReasonCase &c = GetParam();
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "BRUSER"};
        for (const auto &e : c.env)
            argv.push_back(expand(e));
        std::vector<std::string> program = {dir.at(c.program)};
        program.insert(program.end(), c.args.begin(), c.args.end());
        program = ReasonTest::command_line(program, c.as_nobody);
        argv.insert(argv.end(), program.begin(), program.end());
        return argv;
    }
};

TEST_P(Reasons, AreToldOnATerminalsStandardError) {
    expect_told_on_a_terminal(command_line(), dir.at("work"), expected());
}

TEST_P(Reasons, AreNotAddedWhenStandardErrorIsAPipe) {
    expect_nothing_added_in_a_pipe(command_line(), dir.at("work"), expected());
}

// Writes the standard file of a kind, after letting the case alter its description. An empty
// std::function throws when called, so change is tested first and may be left out.
void put(const ScratchDir &d, const std::string &path, Kind kind,
         const std::function<void(Description &)> &change = {}) {
    Description desc = testkit::ini::describe(kind);
    if (change)
        change(desc);
    testkit::ini::write(d.at(path), desc);
}

// For cases whose failure needs no files. SetUp calls prepare unconditionally, so it has to be
// something callable.
void nothing(const ScratchDir &) {}

// Every case runs through both tests above. With -i setview has to find an installation; otherwise
// the argument names a file relative to work/, the current directory. The last argument turns the
// case's name into part of the test's name, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Setview, Reasons,
    testing::Values(
        ReasonCase{"no_installation",
                   nothing,
                   {"-i"},
                   {},
                   false,
                   open_failed + "-1.",
                   255,
                   "setview: no installation: neither BRNET.INI nor BRSINGLE.INI in $D/inst/ "
                   "or $C/"},
        ReasonCase{"network_without_the_users_file",
                   [](const auto &d) { put(d, "inst/BRNET.INI", Kind::Network); },
                   {"-i"},
                   {},
                   false,
                   open_failed + "-1.",
                   255,
                   "setview: no installation: $D/inst/BRNET.INI but no BRUSER.INI in the current "
                   "directory $D/work/ or along BRUSER, which is not set; no BRSINGLE.INI in "
                   "$D/inst/"},
        // BRUSER is shown as set, its control characters as '?'.
        ReasonCase{"users_file_along_bruser_missing",
                   [](const auto &d) {
                       put(d, "inst/BRNET.INI", Kind::Network);
                       // u1 exists but holds no BRUSER.INI, and the rest of the BRUSER value names
                       // nothing that was created. Sent raw, the escape sequence in it would set a
                       // terminal's window title.
                       d.mkdir("u1");
                   },
                   {"-i"},
                   {"BRUSER=$D/u1;$D/u\x1b]2;x\x07"},
                   false,
                   open_failed + "-1.",
                   255,
                   "setview: no installation: $D/inst/BRNET.INI but no BRUSER.INI in the current "
                   "directory $D/work/ or along BRUSER ($D/u1;$D/u?]2;x?); no BRSINGLE.INI in "
                   "$D/inst/"},
        ReasonCase{"single_user_file_of_the_wrong_kind",
                   [](const auto &d) { put(d, "inst/BRSINGLE.INI", Kind::NetworkUser); },
                   {"-i"},
                   {},
                   false,
                   open_failed + "-7.",
                   255,
                   "setview: no installation: no BRNET.INI in $D/inst/; $D/inst/BRSINGLE.INI: not "
                   "a single-user file"},
        ReasonCase{"single_user_file_unreadable",
                   [](const auto &d) {
                       put(d, "inst/BRSINGLE.INI", Kind::SingleUser);
                       // Root owns the file and would read it whatever its mode, so the refusal
                       // appears only because the case runs as user 65534.
                       ASSERT_EQ(chmod(d.at("inst/BRSINGLE.INI").c_str(), 0600), 0);
                   },
                   {"-i"},
                   {},
                   true,
                   open_failed + "-1.",
                   255,
                   "setview: no installation: no BRNET.INI in $D/inst/; $D/inst/BRSINGLE.INI: "
                   "Permission denied"},
        ReasonCase{"users_file_of_the_wrong_kind_single_too_short",
                   [](const auto &d) {
                       put(d, "inst/BRNET.INI", Kind::Network);
                       // A single-user file has the same ini_file_type as a network user's file,
                       // 1, but install_type 1 where 2 belongs, so the network attempt fails on
                       // the kind and not on a missing file.
                       put(d, "work/BRUSER.INI", Kind::SingleUser);
                       // Cut to 50 bytes, the file ends inside the 56-byte header, just before the
                       // font count. Both attempts now fail for different reasons, and the message
                       // must give both.
                       put(d, "inst/BRSINGLE.INI", Kind::SingleUser,
                           [](Description &x) { x.length = 50; });
                   },
                   {"-i"},
                   {},
                   false,
                   open_failed + "-3.",
                   255,
                   "setview: no installation: $D/inst/BRNET.INI but BRUSER.INI: not a network "
                   "user's file; $D/inst/BRSINGLE.INI: its 56-byte header cannot be read"},
        ReasonCase{"fonts_that_cannot_be_merged",
                   [](const auto &d) {
                       put(d, "inst/BRNET.INI", Kind::Network);
                       // describe() adds no fonts to the network file, so the user's 51, with ids
                       // 1 to 51, are one more than the 50 that can be merged.
                       put(d, "work/BRUSER.INI", Kind::NetworkUser, [](Description &x) {
                           for (int i = 0; i < 51; ++i)
                               x.fonts.push_back({static_cast<std::uint16_t>(i + 1), "F", "F", 0});
                       });
                   },
                   {"-i"},
                   {},
                   false,
                   open_failed + "-1.",
                   255,
                   "setview: no installation: $D/inst/BRNET.INI and BRUSER.INI: more than 50 "
                   "fonts to merge; no BRSINGLE.INI in $D/inst/"},
        ReasonCase{"named_file_missing",
                   nothing,
                   {"nope.ini"},
                   {},
                   false,
                   open_failed + "-6.",
                   255,
                   "setview: nope.ini: No such file or directory"},
        ReasonCase{"named_file_is_a_directory",
                   [](const auto &d) { d.mkdir("work/folder.ini"); },
                   {"folder.ini"},
                   {},
                   false,
                   open_failed + "-6.",
                   255,
                   "setview: folder.ini: Is a directory"},
        ReasonCase{"named_file_is_a_fifo",
                   [](const auto &d) { ASSERT_EQ(mkfifo(d.at("work/fifo.ini").c_str(), 0600), 0); },
                   {"fifo.ini"},
                   {},
                   false,
                   open_failed + "-6.",
                   255,
                   "setview: fifo.ini: not a regular file"},
        ReasonCase{"named_file_with_a_short_header",
                   [](const auto &d) { d.write("work/short.ini", "tiny"); },
                   {"short.ini"},
                   {},
                   false,
                   open_failed + "-3.",
                   255,
                   "setview: short.ini: its 56-byte header cannot be read"},
        ReasonCase{"named_file_unreadable",
                   [](const auto &d) {
                       put(d, "work/secret.ini", Kind::SingleUser);
                       // The same refusal as for the unreadable BRSINGLE.INI, but a file named on
                       // the command line ends in status -6, not -1.
                       ASSERT_EQ(chmod(d.at("work/secret.ini").c_str(), 0600), 0);
                   },
                   {"secret.ini"},
                   {},
                   true,
                   open_failed + "-6.",
                   255,
                   "setview: secret.ini: Permission denied"},
        // A name is shown, never obeyed.
        ReasonCase{"named_file_with_control_characters",
                   nothing,
                   {"a\x1b[2Jb.ini"},
                   {},
                   false,
                   open_failed + "-6.",
                   255,
                   "setview: a?[2Jb.ini: No such file or directory"},
        ReasonCase{"program_path_too_long",
                   nothing,
                   {"-i"},
                   {},
                   false,
                   "Error in: ExtractPath( $P )",
                   255,
                   "setview: $P: the path is $N characters long, and setview takes at most 65; "
                   "start it through a shorter path or a link to it",
                   long_program}),
    [](const auto &p) { return std::string(p.param.name); });

// Names past the library's 65 characters: the reason says which name, how
// long it is and the limit. Each case runs with a folder of the test's own
// on the configuration directory ("conf/"), so that the machine's is never
// read.
struct LengthCase {
    const char *name;
    // The program's directory, with its "/", is this long; 0: "inst/".
    std::size_t program_directory;
    // The files to make. In these and below, $E stands for the program's
    // directory, $L for a directory of 62 characters (its BRUSER.INI is 73,
    // joined with a backslash), $D for the scratch folder, whose "conf/" lies
    // on the configuration directory, and $C for that directory.
    std::vector<std::pair<std::string, Kind>> files;
    std::string bruser; // "" unset
    std::string reason;
    friend void PrintTo(const LengthCase &c, std::ostream *os) { *os << c.name; }
};

class NameLengths : public testing::TestWithParam<LengthCase> {
  protected:
    void SetUp() override {
        std::string why = testkit::why_no_private_mounts(BRTOOLS_CONFIG_DIR);
        if (!why.empty())
            GTEST_SKIP() << why;
        const LengthCase &c = GetParam();
        for (const char *folder : {"inst", "work", "conf", "overlay"})
            dir.mkdir(folder);
        program_directory = dir.at("inst");
        if (c.program_directory > 0) {
            const std::size_t pad = c.program_directory - program_directory.size() - 2;
            ASSERT_LT(pad, 60u) << "the scratch folder's name is too long";
            program_directory += "/" + std::string(pad, 'd');
            dir.mkdir(program_directory.substr(dir.path().size() + 1));
            ASSERT_EQ(program_directory.size() + 1, c.program_directory);
        }
        long_directory = dir.at("users/") + std::string(62 - dir.at("users/").size(), 'u');
        ASSERT_EQ(long_directory.size(), 62u);
        dir.mkdir(long_directory.substr(dir.path().size() + 1));
        ASSERT_EQ(symlink(SETVIEW_EXE, (program_directory + "/setview").c_str()), 0);
        for (const auto &[path, kind] : c.files)
            testkit::ini::write(expand(path), testkit::ini::describe(kind));
    }
    std::string expand(const std::string &s) {
        return replace_all(
            replace_all(replace_all(replace_all(s, "$E", program_directory), "$L", long_directory),
                        "$D", dir.path()),
            "$C", BRTOOLS_CONFIG_DIR);
    }
    std::vector<std::string> command_line() {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "BRUSER"};
        if (!GetParam().bruser.empty())
            argv.push_back("BRUSER=" + expand(GetParam().bruser));
        argv.insert(argv.end(), {program_directory + "/setview", "-info"});
        argv.insert(argv.begin(), {TESTKIT_HIDDEN_CONFIG_RUN, "--folder-on", BRTOOLS_CONFIG_DIR,
                                   dir.at("conf"), dir.at("overlay")});
        return argv;
    }
    ScratchDir dir;
    std::string program_directory; // without its "/"
    std::string long_directory;
};

TEST_P(NameLengths, AreToldWithTheNameItsLengthAndTheLimit) {
    const std::string reason = expand(GetParam().reason);
    auto r = testkit::run_with_stderr_on_terminal(command_line(),
                                                  {.columns = 600, .cwd = dir.at("work")});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.out, open_failed + "-1.");
    EXPECT_EQ(r.rows[0], reason) << r.screen;
    EXPECT_EQ(r.rows[1], "") << r.screen;

    auto argv = command_line();
    auto piped = testkit::run(argv[0], {argv.begin() + 1, argv.end()}, {.cwd = dir.at("work")});
    EXPECT_EQ(piped.exit_code, 255);
    EXPECT_EQ(piped.out, open_failed + "-1.");
    EXPECT_EQ(piped.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Setview, NameLengths,
    testing::Values(
        // The user's file is there, but joined with its directory from
        // BRUSER it is 73 characters long.
        LengthCase{"users_file_along_bruser",
                   0,
                   {{"$D/conf/BRNET.INI", Kind::Network}, {"$L/BRUSER.INI", Kind::NetworkUser}},
                   "$L",
                   "setview: no installation: $C/BRNET.INI but no BRUSER.INI in the current "
                   "directory $D/work/ or along BRUSER ($L); $L\\BRUSER.INI: the name is 73 "
                   "characters long, and setview takes at most 65; no BRSINGLE.INI in $D/inst/ or "
                   "$C/"},
        // A directory along BRUSER without the file hid nothing: it is not
        // named.
        LengthCase{"long_directory_along_bruser_without_the_file",
                   0,
                   {{"$D/conf/BRNET.INI", Kind::Network}},
                   "$L",
                   "setview: no installation: $C/BRNET.INI but no BRUSER.INI in the current "
                   "directory $D/work/ or along BRUSER ($L); no BRSINGLE.INI in $D/inst/ or $C/"},
        // BRNET.INI fits beside the program, BRSINGLE.INI does not.
        LengthCase{"single_user_file_beside_the_program",
                   56,
                   {{"$E/BRNET.INI", Kind::Network}, {"$E/BRSINGLE.INI", Kind::SingleUser}},
                   "",
                   "setview: no installation: $E/BRNET.INI but no BRUSER.INI in the current "
                   "directory $D/work/ or along BRUSER, which is not set; $E/BRSINGLE.INI: the "
                   "name is 68 characters long, and setview takes at most 65"},
        // Neither name fits beside the program: the configuration directory
        // is asked in its place, and the file passed over is named.
        LengthCase{"passed_over_beside_the_program",
                   58,
                   {{"$E/BRSINGLE.INI", Kind::SingleUser}},
                   "",
                   "setview: no installation: neither BRNET.INI nor BRSINGLE.INI in $E/ or $C/; "
                   "$E/BRSINGLE.INI: the name is 70 characters long, and setview takes at most "
                   "65"}),
    [](const auto &p) { return std::string(p.param.name); });

// Standard output and standard error on the same terminal: the reason
// starts on a row of its own after the message, which has no line end.
// Both run setview through a link in the scratch folder: its own path must
// be short.
TEST(Reason, SharesTheTerminalWithTheMessage) {
    ScratchDir dir;
    ASSERT_EQ(symlink(SETVIEW_EXE, dir.at("setview").c_str()), 0);
    testkit::TmuxTerminal t({"/usr/bin/env", "-u", "BRUSER", dir.at("setview"), "nope.ini"},
                            {.cwd = dir.path()});
    EXPECT_EQ(t.wait_exit(20), 255);
    auto rows = t.rows();
    EXPECT_EQ(rows[0], "") << t.screen();
    EXPECT_EQ(rows[1], "OpenIniFile() / OpenOneIniFile() -> -6.") << t.screen();
    EXPECT_EQ(rows[2], "setview: nope.ini: No such file or directory") << t.screen();
    EXPECT_EQ(rows[3], "") << t.screen();
}

// With -json the reason follows the whole document, and the document is
// the same in a pipe.
TEST(Reason, FollowsTheJsonDocument) {
    ScratchDir dir;
    ASSERT_EQ(symlink(SETVIEW_EXE, dir.at("setview").c_str()), 0);
    const std::string reason = "setview: nope.ini: No such file or directory";
    auto r = testkit::run_with_stderr_on_terminal({dir.at("setview"), "-json", "nope.ini"},
                                                  {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.screen.find(reason), std::string::npos) << r.screen;
    auto piped = testkit::run(dir.at("setview"), {"-json", "nope.ini"}, {.cwd = dir.path()});
    EXPECT_EQ(piped.exit_code, 255);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(r.out, piped.out);
    EXPECT_NE(piped.out.find("\"call\": \"OpenOneIniFile\""), std::string::npos) << piped.out;
}

} // namespace
