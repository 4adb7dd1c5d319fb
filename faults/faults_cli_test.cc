// SPDX-License-Identifier: ISC
// FAULTS run as a user runs it, without a terminal (a script, a pipe): every
// wait ends at once, so the whole output can be compared byte for byte.
// The program is linked into a scratch directory beside a catalogue, where
// it looks for init.err.
#include "test/faults_test_fixtures.h"

#include "testkit/help_text.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using faults_test::catalogue;
using faults_test::heading;
using faults_test::prompt;
using faults_test::report_lines;

const std::string faults_exe = FAULTS_EXE;
constexpr int FAULTS_EXIT_WRITE = 2; // faults(1): the report could not be written

// What the ordinary mode shows of those lines, and the slide-show mode.
std::string ordinary(int first, int last) {
    // In the ordinary mode a line goes out as it was read, its CR LF included, so the expected
    // output is the input itself.
    return report_lines(first, last);
}
std::string slides(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i)
        s += "line " + std::to_string(i) + "\r\n\n";
    return s;
}

// display_errors writes this as soon as the row count passes 19, even when the report has no
// further line. The count is then 0 again, so a report that ends there gets no last_prompt.
const std::string page_end =
    std::string("\n") + prompt + "\n"; // prompt, then the next page's blank row
const std::string last_prompt = std::string("\n") + prompt;

class Faults : public testing::Test {
  protected:
    Faults() {
        dir_.write("init.err", catalogue());
        program_ = dir_.at("faults");
        testkit::install_program(faults_exe, program_);
    }
    testkit::RunResult run(const std::vector<std::string> &args) {
        return testkit::run(program_, args, {.cwd = dir_.path(), .timeout_seconds = 30});
    }
    testkit::ScratchDir dir_;
    std::string program_;
};

struct PagingCase {
    const char *name;
    std::string report;
    std::vector<std::string> mode; // the arguments after the report's name
    std::string out;
    friend void PrintTo(const PagingCase &c, std::ostream *os) { *os << c.name; }
};

class Paging : public Faults, public testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsThePages) {
    dir_.write("report.err", GetParam().report);
    std::vector<std::string> args{"report.err"};
    args.insert(args.end(), GetParam().mode.begin(), GetParam().mode.end());
    auto r = run(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, GetParam().out);
}

const std::string top = std::string("\n") + heading + "\n\n"; // the ordinary mode's first rows
// The paging rule measures a line with its CR LF: 80 + 2 = 82 is over 81 and counts an extra row,
// 79 + 2 = 81 is not.
const std::string line80 = std::string(80, '8') + "\r\n";
const std::string line79 = std::string(79, '7') + "\r\n";

// An ordinary line adds 1 row, so 19 lines leave the last prompt and the 20th ends the page; a
// slide line adds 2, so the 10th does. Eighteen lines and line80 make 18 + 2 = 20 rows, with
// line79 only 19. The long line's 202 bytes come as reads of 179 and 23, with nothing put between
// them. Only the mode's first character counts, which makes 10 ordinary. An empty report counts no
// rows and gets no prompt.
INSTANTIATE_TEST_SUITE_P(
    Modes, Paging,
    testing::Values(
        PagingCase{"ordinary_19_lines",
                   report_lines(1, 19),
                   {"1"},
                   "\n" + std::string(heading) + "\n\n" + ordinary(1, 19) + last_prompt},
        PagingCase{
            "ordinary_20_lines", report_lines(1, 20), {"1"}, top + ordinary(1, 20) + page_end},
        PagingCase{"ordinary_21_lines",
                   report_lines(1, 21),
                   {"1"},
                   top + ordinary(1, 20) + page_end + ordinary(21, 21) + last_prompt},
        PagingCase{"slides_10_lines", report_lines(1, 10), {}, "\n" + slides(1, 10) + page_end},
        PagingCase{"slides_11_lines",
                   report_lines(1, 11),
                   {},
                   "\n" + slides(1, 10) + page_end + slides(11, 11) + last_prompt},
        PagingCase{"empty_ordinary", "", {"1"}, top}, PagingCase{"empty_slides", "", {}, "\n"},
        PagingCase{
            "mode_10_is_ordinary", report_lines(1, 2), {"10"}, top + ordinary(1, 2) + last_prompt},
        PagingCase{
            "mode_0_is_slides", report_lines(1, 2), {"0"}, "\n" + slides(1, 2) + last_prompt},
        PagingCase{
            "mode_word_is_slides", report_lines(1, 2), {"one"}, "\n" + slides(1, 2) + last_prompt},
        PagingCase{
            "mode_empty_is_slides", report_lines(1, 2), {""}, "\n" + slides(1, 2) + last_prompt},
        PagingCase{"further_arguments_ignored",
                   report_lines(1, 2),
                   {"1", "0", "x"},
                   top + ordinary(1, 2) + last_prompt},
        PagingCase{"line_of_80_counts_twice",
                   report_lines(1, 18) + line80 + report_lines(20, 20),
                   {"1"},
                   top + ordinary(1, 18) + line80 + page_end + ordinary(20, 20) + last_prompt},
        PagingCase{"line_of_79_counts_once",
                   report_lines(1, 18) + line79 + report_lines(20, 20),
                   {"1"},
                   top + ordinary(1, 18) + line79 + ordinary(20, 20) + page_end},
        PagingCase{"long_line_in_pieces_of_179",
                   std::string(200, 'x') + "\r\n",
                   {"1"},
                   top + std::string(179, 'x') + std::string(21, 'x') + "\r\n" + last_prompt}),
    [](const auto &p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    HeadingLines, Paging,
    testing::Values(PagingCase{"number_and_word",
                               "->  3 DRAWING.PIC and the rest\r\n",
                               {"1"},
                               top + "File number:  3      File name: DRAWING.PIC\n" + last_prompt},
                    PagingCase{"three_digits",
                               "->123 X\r\n",
                               {"1"},
                               top + "File number: 123      File name: X\n" + last_prompt},
                    PagingCase{"negative",
                               "->-7 X\r\n",
                               {"1"},
                               top + "File number: -7      File name: X\n" + last_prompt},
                    PagingCase{"number_wraps_at_16_bits",
                               "-> 70000 X\r\n",
                               {"1"},
                               top + "File number: 4464      File name: X\n" + last_prompt},
                    PagingCase{"huge_number",
                               "-> 99999999999999999999999 X\r\n",
                               {"1"},
                               top + "File number: -1      File name: X\n" + last_prompt},
                    PagingCase{"percent_shown_as_is",
                               "-> 1 %s%n%d\r\n",
                               {"1"},
                               top + "File number:  1      File name: %s%n%d\n" + last_prompt},
                    PagingCase{"word_cut_at_79",
                               "-> 1 " + std::string(100, 'w') + "\r\n",
                               {"1"},
                               top + "File number:  1      File name: " + std::string(79, 'w') +
                                   "\n" + last_prompt},
                    PagingCase{"no_number",
                               "-> FILE\r\n",
                               {"1"},
                               top + "File number:  0      File name: \n" + last_prompt},
                    PagingCase{"number_only",
                               "->5\r\n",
                               {"1"},
                               top + "File number:  5      File name: \n" + last_prompt},
                    PagingCase{"slides_no_blank_after_heading",
                               "->1 A\r\nline 1\r\n",
                               {},
                               "\nFile number:  1      File name: A\n" + slides(1, 1) +
                                   last_prompt},
                    PagingCase{"heading_never_ends_a_page",
                               report_lines(1, 18) + "->9 LAST\r\n" + report_lines(19, 20),
                               {"1"},
                               top + ordinary(1, 18) + "File number:  9      File name: LAST\n" +
                                   ordinary(19, 19) + page_end + ordinary(20, 20) + last_prompt}),
    [](const auto &p) { return std::string(p.param.name); });

struct OutcomeCase {
    const char *name;
    // Empty keeps the fixture's catalogue, "none" deletes it, and anything else replaces its
    // content.
    std::string catalogue;
    std::vector<std::string> args;
    std::string out;
    int exit_code;
    friend void PrintTo(const OutcomeCase &c, std::ostream *os) { *os << c.name; }
};

class Outcome : public Faults, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, MessageAndExitStatus) {
    if (GetParam().out.find("'init.err' not found") != std::string::npos)
        TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    if (GetParam().catalogue == "none")
        unlink(dir_.at("init.err").c_str());
    else if (!GetParam().catalogue.empty())
        dir_.write("init.err", GetParam().catalogue);
    dir_.write("report.err", "line 1\r\n");
    dir_.mkdir("adir");
    auto r = run(GetParam().args);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.exit_code, GetParam().exit_code);
}

// The catalogue is read before the report is opened, so its failure comes first:
// catalogue_without_39 never gets to nope.err. Without an argument neither is touched. 3000 bytes
// are one too many because the buffer needs a byte for the closing zero. catalogue(45) serves
// messages 39 to 42 and fails at 52. catalogue_missing also needs the system configuration
// directory to hold no init.err, since that is tried second.
INSTANTIATE_TEST_SUITE_P(
    Cli, Outcome,
    testing::Values(OutcomeCase{"no_argument", "", {}, "", 0},
                    OutcomeCase{"no_argument_no_catalogue", "none", {}, "", 0},
                    OutcomeCase{"report_missing", "", {"nope.err"}, "Cannot open file nope.err", 0},
                    OutcomeCase{"report_is_a_directory", "", {"adir"}, "Cannot open file adir", 0},
                    OutcomeCase{"report_name_cut_at_79_in_message",
                                "",
                                {std::string(100, 'n')},
                                "Cannot open file " + std::string(79, 'n'),
                                0},
                    OutcomeCase{"catalogue_missing",
                                "none",
                                {"report.err"},
                                "(A0001) Cannot read message. 'init.err' not found\n\r\n",
                                1},
                    OutcomeCase{"catalogue_too_big",
                                std::string(3000, 'x'),
                                {"report.err"},
                                "(A0002) Cannot read error message. Init.err too big\n\r\n",
                                1},
                    OutcomeCase{"catalogue_without_52",
                                catalogue(45),
                                {"report.err"},
                                "(A0003) Cannot find message (52) in Init.err\n\r\n",
                                1},
                    OutcomeCase{"catalogue_without_39",
                                catalogue(30),
                                {"nope.err"},
                                "(A0003) Cannot find message (39) in Init.err\n\r\n",
                                1}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Faults, ReportWithALongNameIsOpenedWhole) {
    // The name has 90 + 4 = 94 characters, more than the 79 kept for display, so opening by the
    // kept name would miss the file.
    std::string name = std::string(90, 'r') + ".err";
    dir_.write(name, "line 1\r\n");
    auto r = run({name, "1"});
    EXPECT_EQ(r.out, top + ordinary(1, 1) + last_prompt);
}

// Where FAULTS finds its catalogue: the directory of its own path, taken
// whole.
TEST_F(Faults, CatalogueBesideTheProgramWhereverItIsStarted) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    dir_.write("report.err", "line 1\r\n");
    std::string expected = "\n" + slides(1, 1) + last_prompt;

    std::string spaced = dir_.mkdir("my tools");
    dir_.write("my tools/init.err", catalogue());
    testkit::install_program(faults_exe, spaced + "/faults");
    auto r = testkit::run(spaced + "/faults", {"report.err"}, {.cwd = dir_.path()});
    EXPECT_EQ(r.out, expected) << "a blank in the program's directory";

    std::string dos = dir_.mkdir("dos");
    dir_.write("dos/INIT.ERR", catalogue());
    testkit::install_program(faults_exe, dos + "/faults");
    r = testkit::run(dos + "/faults", {"../report.err"}, {.cwd = dos});
    EXPECT_EQ(r.out, expected) << "INIT.ERR in capitals";
}

// The program's path as its argument vector gives it: a bare name is the
// file found along PATH, a relative path is taken from the current
// directory.
TEST_F(Faults, CatalogueBesideTheProgramAsItsArgumentVectorNamesIt) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    dir_.write("report.err", "line 1\r\n");
    std::string expected = "\n" + slides(1, 1) + last_prompt;

    std::string elsewhere = dir_.mkdir("elsewhere");
    auto r = testkit::run(
        program_, {"../report.err"},
        {.cwd = elsewhere, .env_set = {"PATH=/nonexistent:" + dir_.path()}, .argv0 = "faults"});
    EXPECT_EQ(r.out, expected) << "found along PATH";

    r = testkit::run(program_, {"report.err"}, {.cwd = dir_.path(), .argv0 = "./faults"});
    EXPECT_EQ(r.out, expected) << "a relative path";

    r = testkit::run(program_, {"../report.err"},
                     {.cwd = elsewhere, .env_set = {"PATH=/nonexistent"}, .argv0 = "faults"});
    EXPECT_EQ(r.out, "(A0001) Cannot read message. 'init.err' not found\n\r\n")
        << "not found along PATH: the current directory";
    EXPECT_EQ(r.exit_code, 1);
}

// The message ends in \n\r of its own, and fail adds another \n.
const std::string not_found = "(A0001) Cannot read message. 'init.err' not found\n\r\n";

// A catalogue whose prompt says whose it is.
std::string catalogue_of(const std::string &whose) {
    std::string s = catalogue();
    std::string::size_type at = s.find(prompt);
    // The prompt must occur in the catalogue: replace throws when find has returned npos.
    return s.replace(at, prompt.size(), "Prompt of " + whose);
}

// An installation directory longer than 79 characters, beside a shorter one
// that its first 79 characters name: FAULTS reads its own catalogue, never
// the other one.
TEST_F(Faults, LongInstallationDirectoryReadsItsOwnCatalogue) {
    std::string decoy = dir_.path() + "/";
    decoy += std::string(79 - decoy.size(), 'd');
    ASSERT_EQ(decoy.size(), 79u);
    std::string install = decoy + std::string(60, 'i');
    dir_.mkdir(decoy.substr(dir_.path().size() + 1));
    dir_.mkdir(install.substr(dir_.path().size() + 1));
    dir_.write(decoy.substr(dir_.path().size() + 1) + "/init.err", catalogue_of("the decoy"));
    dir_.write(install.substr(dir_.path().size() + 1) + "/init.err", catalogue_of("its own"));
    testkit::install_program(faults_exe, install + "/faults");
    dir_.write("report.err", "line 1\r\n");
    auto r = testkit::run(install + "/faults", {"report.err"}, {.cwd = dir_.path()});
    EXPECT_EQ(r.out, "\n" + slides(1, 1) + "\nPrompt of its own");
    EXPECT_EQ(r.exit_code, 0);
}

// A path too long for the program's buffer would be cut, and the cut path
// would name a directory above it; the catalogue counts as not found.
TEST_F(Faults, ProgramPathThatDoesNotFitFindsNoCatalogue) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    dir_.write("init.err", catalogue_of("the directory above"));
    dir_.write("report.err", "line 1\r\n");
    std::string argv0 = dir_.path() + "/" + std::string(5000, 'a') + "/faults";
    auto r = testkit::run(program_, {"report.err"}, {.cwd = dir_.path(), .argv0 = argv0});
    EXPECT_EQ(r.out, not_found);
    EXPECT_EQ(r.exit_code, 1);
}

// Only a regular file is a catalogue: a FIFO would block the open forever,
// a device would be read as whatever it gives.
TEST_F(Faults, CatalogueThatIsNoFileCountsAsMissing) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    dir_.write("report.err", "line 1\r\n");
    unlink(dir_.at("init.err").c_str());
    ASSERT_EQ(mkfifo(dir_.at("init.err").c_str(), 0600), 0);
    auto r = testkit::run(program_, {"report.err"}, {.cwd = dir_.path(), .timeout_seconds = 10});
    EXPECT_FALSE(r.timed_out) << "the open of a FIFO blocked";
    EXPECT_EQ(r.out, not_found);
    EXPECT_EQ(r.exit_code, 1);

    unlink(dir_.at("init.err").c_str());
    ASSERT_EQ(symlink("/dev/zero", dir_.at("init.err").c_str()), 0);
    r = testkit::run(program_, {"report.err"}, {.cwd = dir_.path(), .timeout_seconds = 10});
    EXPECT_EQ(r.out, not_found) << "a device";
    EXPECT_EQ(r.exit_code, 1);
}

struct UnwrittenCase {
    const char *name;
    std::string redirection; // of the program's standard output
    std::string cause;       // on standard error
    friend void PrintTo(const UnwrittenCase &c, std::ostream *os) { *os << c.name; }
};

class Unwritten : public Faults, public testing::WithParamInterface<UnwrittenCase> {};

// A report that did not reach its reader is no success: one line on
// standard error and exit status 2, whatever standard error is.
TEST_P(Unwritten, ReportThatCannotBeWrittenFails) {
    // Making a character device is refused to ordinary users. On Linux device 1, 7 opens normally
    // and fails each write with ENOSPC.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    // A full disk of the test's own, not the system's /dev/full.
    ASSERT_EQ(mknod(dir_.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    // 45 lines fill more than two pages in both modes, so on the full device the first failed
    // flush comes at a page end, well before the exit. The errno noted there has to last until
    // finish names it.
    dir_.write("report.err", report_lines(1, 45));
    for (const char *mode : {"1", "0"}) {
        // exec puts the program in the shell's place, so the exit status and standard error are
        // its own. The word after the script becomes $0, which spares quoting the path inside the
        // script. The name full is resolved in the scratch directory.
        auto r = testkit::run(
            "/bin/sh",
            {"-c", "exec \"$0\" report.err " + std::string(mode) + " " + GetParam().redirection,
             program_},
            {.cwd = dir_.path()});
        EXPECT_EQ(r.exit_code, FAULTS_EXIT_WRITE) << "mode " << mode;
        EXPECT_EQ(r.err, "faults: cannot write the report: " + GetParam().cause + "\n");
    }
}

// The closed descriptor does not depend on a failing write: finish sets EBADF whenever standard
// output was closed at the start, and that replaces an error noted earlier.
INSTANTIATE_TEST_SUITE_P(
    Output, Unwritten,
    testing::Values(UnwrittenCase{"full_disk", ">full", "No space left on device"},
                    UnwrittenCase{"closed_at_start", ">&-", "Bad file descriptor"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Sample, TheBundledReportPagesWithTheBundledCatalogue) {
    testkit::ScratchDir dir;
    dir.write("init.err", testkit::read_file(std::string(SAMPLES_DIR) + "/init.err"));
    testkit::install_program(faults_exe, dir.at("faults"));
    auto r = testkit::run(dir.at("faults"), {std::string(SAMPLES_DIR) + "/report.err", "1"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.rfind("\nThe following errors occurred while the files were loaded:\n\n"
                          "File number:  1      File name: QUARTER1.CHT\n",
                          0),
              0u)
        << r.out;
}

// A catalogue replaced while faults runs (an administrator copying an
// installation's files into place) gives every page from one catalogue:
// never the heading of one with the labels of the other. The test swaps two
// catalogues as fast as it can while faults runs again and again, and
// judges each run's output.
TEST_F(Faults, ACatalogueReplacedMeanwhileGivesPagesOfOneCatalogue) {
    dir_.write("report.err", "->  3 DRAWING.PIC\r\nline 1\r\n");
    dir_.write("a.err", faults_test::catalogue_tagged("A"));
    dir_.write("b.err", faults_test::catalogue_tagged("B"));
    std::string catalogue_path = dir_.at("init.err");
    auto put_in_place = [&](bool a) {
        std::string next = dir_.at(a ? "next-a" : "next-b");
        // A new name for the same file each time, renamed over the old.
        if (link(dir_.at(a ? "a.err" : "b.err").c_str(), next.c_str()) == 0)
            rename(next.c_str(), catalogue_path.c_str());
    };
    EXPECT_TRUE(faults_test::pages_of_one_catalogue(
        put_in_place,
        [&] {
            return run({"report.err", "1"});
        },
        300));
}

// --help alone shows the usage (the synopsis, a line for each operand and
// option, and where the manual page is), before the terminal or the
// catalogue is touched; with a mode after it, it is a report's name, as it
// always was.
TEST_F(Faults, HelpAloneShowsTheUsage) {
    unlink(dir_.at("init.err").c_str());
    auto r = run({"--help"});
    EXPECT_TRUE(r.out.starts_with("Usage: faults REPORT [MODE]\n")) << r.out;
    EXPECT_EQ(testkit::help_items(r.out),
              (std::vector<std::string>{"REPORT", "MODE", "--version", "--help"}))
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\n\n" + testkit::manual_page_line("faults", program_))) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);

    dir_.write("init.err", catalogue());
    r = run({"--help", "1"});
    EXPECT_EQ(r.out, "Cannot open file --help");
    EXPECT_EQ(r.exit_code, 0);
}

// --version alone names the build, before the terminal or the catalogue is
// touched; with a mode after it, it is a report's name, as it always was.
// The man page's footer names the same version.
TEST_F(Faults, VersionAloneNamesTheBuild) {
    // The catalogue is removed so that a lookup made before the version is printed would show in
    // the output.
    unlink(dir_.at("init.err").c_str());
    auto r = run({"--version"});
    EXPECT_EQ(r.out, "faults (brimstar-lan-tools) " BRTOOLS_EXPECTED_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);

    // The second run needs it back: with two arguments --version is a report's name, and the
    // catalogue is read before the report is opened.
    dir_.write("init.err", catalogue());
    r = run({"--version", "1"});
    EXPECT_EQ(r.out, "Cannot open file --version");
    EXPECT_EQ(r.exit_code, 0);

    std::string page = testkit::read_file(FAULTS_MAN_PAGE);
    EXPECT_NE(page.find("\n.TH FAULTS 1 "), std::string::npos);
    EXPECT_NE(page.find(" \"brimstar-lan-tools " BRTOOLS_EXPECTED_VERSION "\" "), std::string::npos)
        << "the version in the page's footer";
}

} // namespace
