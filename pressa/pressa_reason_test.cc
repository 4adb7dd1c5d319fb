// SPDX-License-Identifier: ISC
// Why a run failed, told at a terminal: each failure's fixed message on
// standard output is followed, when standard error is a terminal, by one line
// there with the file and the system's reason; with standard error to a pipe
// nothing is added. And --version and --help.
#include "testkit/help_text.h"
#include "testkit/ordinary_user.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/reason_test.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Drives the two built programs into one failure after another and compares exit code, standard
// output and terminal text with fixed expectations. A table of cases feeds one fixture: SetUp
// fills a scratch directory with everything the cases need, command_line copies the program there,
// and the base class runs it once with standard error on a terminal and once with a pipe. The
// tests after the table work without that fixture, each in a scratch directory of its own. They
// cover a damaged stream, --version, --help and standard output that is itself a terminal.
const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

// One row of the table, filled in by position, so the order of the fields matters. The expected
// standard output carries its line end; the reason is written without one.
struct ReasonCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::string program;
    std::vector<std::string> args;
    bool as_nobody; // run as an ordinary user, who may not read "secret"
    std::string out;
    int exit_code;
    std::string reason; // the line added on a terminal's standard error
    // Found by GoogleTest when it prints a parameter; without it a failing case would be shown as
    // a dump of the struct's bytes.
    friend void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.name; }
};

// The files every case may name, and the programs, copied into "bin/"
// where an ordinary user may run them too.
class FailureReason : public testkit::ReasonTest, public testing::WithParamInterface<ReasonCase> {
  protected:
    // Builds one directory that serves every row, so a row may rely on any entry made here. Device
    // nodes and changes of owner need root.
    void SetUp() override {
        const ReasonCase &c = GetParam();
        skip_unless_runnable(c.as_nobody, {c.out, c.exit_code, c.reason});
        // A skip inside a helper ends only the helper, so SetUp has to ask and leave by itself;
        // otherwise the privileged calls below would run and fail.
        if (IsSkipped())
            return;
        // Others may enter and list the directory but not create in it. The rows run as an
        // ordinary user need both halves: "secret" must be reachable, and making "out" must end in
        // "Permission denied".
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        dir.write("in.txt", "some text to compress\n");
        dir.write("bad.prs", "\x0b\x61");
        // The length is given because the last byte is zero: built from the bare literal, the
        // string would stop after two bytes.
        dir.write("good.prs", std::string("\x0c\x61\x00", 3)); // "a"
        // Mode 0600 serves two rows: an ordinary user cannot open the file, and as an input it is
        // more private than "linked", which more_readable_in_place depends on.
        ASSERT_EQ(chmod(dir.write("secret", "private").c_str(), 0600), 0);
        // Character device 1,7 is the one behind /dev/full: it opens normally and refuses each
        // write with "No space left on device". The failure therefore comes at writing, exit code
        // 4, and not at opening, exit code 3.
        ASSERT_EQ(mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        dir.mkdir("folder");
        // A shared directory (as /tmp), where another user left a link and a file.
        std::string shared = dir.mkdir("shared");
        // World-writable with the sticky bit, as /tmp is. A chmod sets the exact mode, since the
        // umask does not apply to it.
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        // The target is resolved from inside "shared", so the link leads to the in.txt one level
        // up. That is also the input of the planted_link row, which still expects the reason about
        // the link's owner and not the one about the same file.
        ASSERT_EQ(symlink("../in.txt", dir.at("shared/link").c_str()), 0);
        // lchown changes the link itself; chown would follow it and give in.txt away, leaving the
        // link with its old owner.
        ASSERT_EQ(lchown(dir.at("shared/link").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(dir.write("shared/theirs", "theirs").c_str(), 65534, 65534), 0);
        // A readable file with a second link, written in place.
        dir.write("linked", "earlier contents");
        // The link count is now 2, and both names show the same contents.
        ASSERT_EQ(link(dir.at("linked").c_str(), dir.at("linked2").c_str()), 0);
    }
    // Needs the directory SetUp made. The program's base name follows the last slash; with no
    // slash, rfind gives npos, adding 1 wraps to 0 and the whole string is kept.
    std::vector<std::string> command_line() {
        const ReasonCase &c = GetParam();
        std::string name = c.program.substr(c.program.rfind('/') + 1);
        std::vector<std::string> argv = {testkit::copy_program(c.program, dir, "bin/" + name)};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The qualification is required: this method hides the base class's overload of the same
        // name, which takes the arguments and the choice of user.
        return ReasonTest::command_line(argv, c.as_nobody);
    }
};

// Here the row's reason must appear in addition to its message and exit code.
TEST_P(FailureReason, IsToldOnATerminalsStandardError) {
    const ReasonCase &c = GetParam();
    expect_told_on_a_terminal(command_line(), dir.path(), {c.out, c.exit_code, c.reason});
}

// Uses the same rows and expectations as the test above, so the 18 rows make 36 tests.
TEST_P(FailureReason, IsNotAddedWhenStandardErrorIsAPipe) {
    const ReasonCase &c = GetParam();
    expect_nothing_added_in_a_pipe(command_line(), dir.path(), {c.out, c.exit_code, c.reason});
}

// The exit code tells the stage: 2 when the input cannot be opened, 3 when the output cannot, 4
// when a read or write fails after both were accepted. A directory as input counts as stage 2,
// although Linux lets it be opened for reading. /proc/self/mem opens too, but its first read, at
// address 0, fails. For "a\x1b[2Jb" standard output, not a terminal here, keeps the escape byte,
// while the terminal line shows "a?[2Jb". Rows for unpressa start with "un_" to keep the names
// unique.
INSTANTIATE_TEST_SUITE_P(
    Both, FailureReason,
    testing::Values(ReasonCase{"missing_input",
                               pressa,
                               {"nope.txt", "out"},
                               false,
                               "Unable to open file <nope.txt> for input.\n",
                               2,
                               "pressa: nope.txt: No such file or directory"},
                    ReasonCase{"unreadable_input",
                               pressa,
                               {"secret", "out"},
                               true,
                               "Unable to open file <secret> for input.\n",
                               2,
                               "pressa: secret: Permission denied"},
                    ReasonCase{"directory_input",
                               pressa,
                               {"folder", "out"},
                               false,
                               "Unable to open file <folder> for input.\n",
                               2,
                               "pressa: folder: Is a directory"},
                    ReasonCase{"read_fails",
                               pressa,
                               {"/proc/self/mem", "out"},
                               false,
                               "Unable to read file </proc/self/mem>.\n",
                               4,
                               "pressa: /proc/self/mem: Input/output error"},
                    ReasonCase{"output_in_missing_directory",
                               pressa,
                               {"in.txt", "no/dir/out"},
                               false,
                               "Unable to open file <no/dir/out> for output.\n",
                               3,
                               "pressa: no/dir/out: No such file or directory"},
                    ReasonCase{"output_is_the_input",
                               pressa,
                               {"in.txt", "./in.txt"},
                               false,
                               "Unable to open file <./in.txt> for output.\n",
                               3,
                               "pressa: ./in.txt: the same file as the input"},
                    ReasonCase{"output_may_not_be_made",
                               pressa,
                               {"in.txt", "out"},
                               true,
                               "Unable to open file <out> for output.\n",
                               3,
                               "pressa: out: Permission denied"},
                    ReasonCase{"planted_link",
                               pressa,
                               {"in.txt", "shared/link"},
                               false,
                               "Unable to open file <shared/link> for output.\n",
                               3,
                               "pressa: shared/link: a link of another user in a shared "
                               "directory leads there"},
                    ReasonCase{"planted_file",
                               pressa,
                               {"in.txt", "shared/theirs"},
                               false,
                               "Unable to open file <shared/theirs> for output.\n",
                               3,
                               "pressa: shared/theirs: a file of another user in a shared "
                               "directory"},
                    ReasonCase{"more_readable_in_place",
                               pressa,
                               {"secret", "linked"},
                               false,
                               "Unable to open file <linked> for output.\n",
                               3,
                               "pressa: linked: in place, more users could read it than the "
                               "input"},
                    ReasonCase{"disk_full",
                               pressa,
                               {"in.txt", "full"},
                               false,
                               "Unable to write file <full>.\n",
                               4,
                               "pressa: full: No space left on device"},
                    // A name is shown, never obeyed: its control characters become '?'.
                    ReasonCase{"name_with_control_characters",
                               pressa,
                               {"a\x1b[2Jb", "out"},
                               false,
                               "Unable to open file <a\x1b[2Jb> for input.\n",
                               2,
                               "pressa: a?[2Jb: No such file or directory"},
                    ReasonCase{"un_missing_input",
                               unpressa,
                               {"nope.prs", "out"},
                               false,
                               "Unable to open file <nope.prs> for input.\n",
                               2,
                               "unpressa: nope.prs: No such file or directory"},
                    ReasonCase{"un_unreadable_input",
                               unpressa,
                               {"secret", "out"},
                               true,
                               "Unable to open file <secret> for input.\n",
                               2,
                               "unpressa: secret: Permission denied"},
                    ReasonCase{"un_read_fails",
                               unpressa,
                               {"/proc/self/mem", "out"},
                               false,
                               "Unable to read file </proc/self/mem>.\n",
                               4,
                               "unpressa: /proc/self/mem: Input/output error"},
                    ReasonCase{"un_output_is_a_directory",
                               unpressa,
                               {"good.prs", "folder"},
                               false,
                               "Unable to open file <folder> for output.\n",
                               3,
                               "unpressa: folder: Is a directory"},
                    ReasonCase{"un_output_may_not_be_made",
                               unpressa,
                               {"good.prs", "out"},
                               true,
                               "Unable to open file <out> for output.\n",
                               3,
                               "unpressa: out: Permission denied"},
                    ReasonCase{"un_disk_full",
                               unpressa,
                               {"good.prs", "full"},
                               false,
                               "Unable to write file <full>.\n",
                               4,
                               "unpressa: full: No space left on device"}),
    [](const auto &p) { return std::string(p.param.name); });

// A plain TEST, so the fixture's SetUp does not run and the program is started from where it was
// built.
TEST(FailureReason, ADamagedStreamAddsNothing) {
    // Its message already says what is wrong with it.
    testkit::ScratchDir dir;
    // The first byte is 0x0B where a stream has 0x0C, so the very first check fails.
    dir.write("bad.prs", "\x0b\x61");
    auto r =
        testkit::run_with_stderr_on_terminal({unpressa, "bad.prs", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.out, "File <bad.prs> is not a valid compressed stream: its "
                     "first byte is not the header byte 0x0C.\n");
    // The screen may hold empty rows, so line ends are ignored; npos means that no other character
    // was found.
    EXPECT_EQ(r.screen.find_first_not_of('\n'), std::string::npos) << r.screen;
}

TEST(Version, IsTheOnlyArgumentAndNamesTheBuild) {
    for (const std::string &program : {pressa, unpressa}) {
        std::string name = program.substr(program.rfind('/') + 1);
        auto r = testkit::run(program, {"--version"});
        EXPECT_EQ(r.exit_code, 0);
        // The whole output is compared, line end included. The version macro must be a string
        // literal, as it is joined to its neighbours at compile time.
        EXPECT_EQ(r.out, name + " (brimstar-lan-tools) " BRTOOLS_EXPECTED_VERSION "\n");
        EXPECT_EQ(r.err, "");

        // With a second argument it is a file name, as it always was.
        testkit::ScratchDir dir;
        // The new directory is empty, so no file called "--version" can exist and opening it as
        // the input must fail with 2.
        r = testkit::run(program, {"--version", "out"}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "Unable to open file <--version> for input.\n");
    }
}

// At a terminal, pressa writes no stream onto the screen, where its bytes
// would act as control sequences; unpressa shows the restored file there,
// as cat would.
TEST(TerminalOutput, TakesNoStreamButTheRestoredData) {
    testkit::ScratchDir dir;
    dir.write("in.txt", "restored text\n");
    // Opened by pressa, this link leads to pressa's own standard output. It reaches the terminal
    // under an ordinary file name, so recognising "-" alone would not pass.
    ASSERT_EQ(symlink("/proc/self/fd/1", dir.at("stdout").c_str()), 0);
    for (const char *out : {"-", "stdout"}) {
        SCOPED_TRACE(out);
        // Both output streams share this one screen, so the message and the reason land on
        // consecutive rows.
        testkit::TmuxTerminal t({pressa, "in.txt", out}, {.cwd = dir.path()});
        // Waiting for the exit comes first, so that the rows read next are the final ones.
        EXPECT_EQ(t.wait_exit(20), 3);
        auto rows = t.rows();
        EXPECT_EQ(rows[0], std::string("Unable to open file <") + out + "> for output.")
            << t.screen();
        // With "stdout" this line is 78 characters long. On a narrower terminal it would wrap into
        // the next row, which has to stay empty.
        EXPECT_EQ(rows[1], std::string("pressa: ") + out +
                               ": standard output is a terminal; redirect it to a file or a pipe")
            << t.screen();
        // An empty third row shows that no stream bytes followed the refusal.
        EXPECT_EQ(rows[2], "") << t.screen();
    }

    // Written to a file, the same input is accepted. This must succeed, since the run below
    // restores in.prs.
    ASSERT_EQ(testkit::run(pressa, {"in.txt", "in.prs"}, {.cwd = dir.path()}).exit_code, 0);
    testkit::TmuxTerminal t({unpressa, "in.prs", "-"}, {.cwd = dir.path()});
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.rows()[0], "restored text") << t.screen();
}

// --help alone shows the usage: the synopsis, a line for each operand and
// option, and where the manual page is. With a second argument it is a file
// name, as it always was.
TEST(Help, IsTheOnlyArgumentAndShowsTheUsage) {
    const struct {
        std::string program, synopsis;
        // The operands and options in the order the help lists them.
        std::vector<std::string> items;
    } cases[] = {
        {pressa, "Usage: pressa INPUT OUTPUT\n", {"INPUT", "OUTPUT", "--version", "--help"}},
        {unpressa,
         "Usage: unpressa COMPRESSED OUTPUT\n",
         {"COMPRESSED", "OUTPUT", "--version", "--help"}},
    };
    for (const auto &c : cases) {
        std::string name = c.program.substr(c.program.rfind('/') + 1);
        auto r = testkit::run(c.program, {"--help"});
        EXPECT_EQ(r.exit_code, 0) << name;
        // The synopsis ends with a line end, so the entire first line is checked, not just its
        // beginning.
        EXPECT_TRUE(r.out.starts_with(c.synopsis)) << r.out;
        // Comparing whole vectors also catches an extra, missing or reordered item, so a new
        // option has to be added to the table above.
        EXPECT_EQ(testkit::help_items(r.out), c.items) << r.out;
        // The manual page line must come last, after an empty line.
        EXPECT_TRUE(r.out.ends_with("\n\n" + testkit::manual_page_line(name))) << r.out;
        EXPECT_EQ(r.err, "");

        testkit::ScratchDir dir;
        r = testkit::run(c.program, {"--help", "out"}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "Unable to open file <--help> for input.\n");
        // When the input cannot be opened, no output file may be left behind.
        EXPECT_FALSE(std::filesystem::exists(dir.at("out")));
    }
}

} // namespace
