// SPDX-License-Identifier: ISC
// Why faults could not use its catalogue or open the report, told at a
// terminal: the fixed text on standard output is followed, when standard
// error is a terminal, by one line there with each catalogue path tried (or
// the report's name) and the reason; with standard error to a pipe nothing
// is added and standard output and the exit status are exactly as before.
#include "test/faults_test_fixtures.h"

#include "testkit/ordinary_user.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/reason_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testkit::ScratchDir;

const std::string not_found = "(A0001) Cannot read message. 'init.err' not found\n\r\n";
const std::string missing = "No such file or directory";
// Paths that name no directory of the machine, so that their lengths are
// known: one too long to keep (5008 characters, past the 4096 of faults),
// and one whose directory is kept but gives a catalogue name of 4097
// characters (past 4095).
const std::string long_argv0 = "/" + std::string(5000, 'a') + "/faults";
const std::string long_directory_argv0 = "/" + std::string(4087, 'a') + "/faults";

struct ReasonCase {
    const char *name;
    std::function<void(const ScratchDir &)> prepare; // the catalogue is there before
    std::vector<std::string> args;
    bool as_nobody; // run as an ordinary user
    // In these, $D stands for the scratch folder and $C for the
    // configuration directory.
    std::string out;
    int exit_code;
    std::string reason; // the line added on a terminal's standard error
    std::string argv0 = "$D/faults";
    testkit::ExpectedFailure expected() const { return {out, exit_code, reason}; }
    friend void PrintTo(const ReasonCase &c, std::ostream *os) { *os << c.name; }
};

// faults is copied into the scratch folder, beside its catalogue, where an
// ordinary user may run it too.
class Reasons : public testkit::ReasonTest, public testing::WithParamInterface<ReasonCase> {
  protected:
    void SetUp() override {
        const ReasonCase &c = GetParam();
        skip_unless_runnable(c.as_nobody, c.expected());
        if (IsSkipped())
            return;
        dir.write("init.err", faults_test::catalogue());
        testkit::copy_program(FAULTS_EXE, dir, "faults");
        c.prepare(dir);
    }
    // bash, to start faults under the name argv0.
    std::vector<std::string> command_line() {
        const ReasonCase &c = GetParam();
        std::vector<std::string> argv = {
            "/bin/bash",     "-c", "a=$1; shift; exec -a \"$a\" \"$@\"", "bash", expand(c.argv0),
            dir.at("faults")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        return ReasonTest::command_line(argv, c.as_nobody);
    }
};

TEST_P(Reasons, AreToldOnATerminalsStandardError) {
    // faults, seeing no page on its standard output, waits for no key.
    expect_told_on_a_terminal(command_line(), dir.path(), GetParam().expected());
}

TEST_P(Reasons, AreNotAddedWhenStandardErrorIsAPipe) {
    expect_nothing_added_in_a_pipe(command_line(), dir.path(), GetParam().expected());
}

void no_catalogue(const ScratchDir &d) {
    unlink(d.at("init.err").c_str());
}
void report_there(const ScratchDir &d) {
    d.write("report.err", "line 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Reasons,
    testing::Values(
        ReasonCase{"catalogue_missing",
                   no_catalogue,
                   {"report.err"},
                   false,
                   not_found,
                   1,
                   "faults: $D/init.err: " + missing + "; $C/init.err: " + missing},
        ReasonCase{"catalogue_is_a_fifo",
                   [](const auto &d) {
                       no_catalogue(d);
                       ASSERT_EQ(mkfifo(d.at("init.err").c_str(), 0600), 0);
                   },
                   {"report.err"},
                   false,
                   not_found,
                   1,
                   "faults: $D/init.err: not a regular file; $C/init.err: " + missing},
        ReasonCase{"catalogue_is_a_directory",
                   [](const auto &d) {
                       no_catalogue(d);
                       d.mkdir("init.err");
                   },
                   {"report.err"},
                   false,
                   not_found,
                   1,
                   "faults: $D/init.err: Is a directory; $C/init.err: " + missing},
        ReasonCase{"catalogue_unreadable",
                   [](const auto &d) { ASSERT_EQ(chmod(d.at("init.err").c_str(), 0600), 0); },
                   {"report.err"},
                   true,
                   not_found,
                   1,
                   "faults: $D/init.err: Permission denied; $C/init.err: " + missing},
        ReasonCase{"catalogue_too_big",
                   [](const auto &d) { d.write("init.err", std::string(3000, 'x')); },
                   {"report.err"},
                   false,
                   "(A0002) Cannot read error message. Init.err too big\n\r\n",
                   1,
                   "faults: $D/init.err: 3000 bytes or more, where a catalogue holds at most 2999"},
        ReasonCase{"catalogue_without_52",
                   [](const auto &d) { d.write("init.err", faults_test::catalogue(45)); },
                   {"report.err"},
                   false,
                   "(A0003) Cannot find message (52) in Init.err\n\r\n",
                   1,
                   "faults: $D/init.err: no message 52 in it"},
        // A program path too long to keep has no directory to look in.
        ReasonCase{"program_path_too_long",
                   report_there,
                   {"report.err"},
                   false,
                   not_found,
                   1,
                   "faults: init.err beside the program: the program's path is 5008 characters "
                   "long, and faults takes at most 4096; $C/init.err: " +
                       missing,
                   long_argv0},
        ReasonCase{"catalogue_name_too_long",
                   report_there,
                   {"report.err"},
                   false,
                   not_found,
                   1,
                   "faults: init.err beside the program: the name is 4097 characters long, and "
                   "faults takes at most 4095; $C/init.err: " +
                       missing,
                   long_directory_argv0},
        ReasonCase{"report_missing",
                   [](const auto &) {},
                   {"nope.err"},
                   false,
                   "Cannot open file nope.err",
                   0,
                   "faults: nope.err: " + missing},
        ReasonCase{"report_is_a_directory",
                   [](const auto &d) { d.mkdir("adir"); },
                   {"adir", "1"},
                   false,
                   "Cannot open file adir",
                   0,
                   "faults: adir: Is a directory"},
        ReasonCase{"report_unreadable",
                   [](const auto &d) {
                       d.write("secret.err", "line 1\r\n");
                       ASSERT_EQ(chmod(d.at("secret.err").c_str(), 0600), 0);
                   },
                   {"secret.err"},
                   true,
                   "Cannot open file secret.err",
                   0,
                   "faults: secret.err: Permission denied"},
        // The name is shown whole (the text before it cuts it at 79), and
        // never obeyed.
        ReasonCase{"report_name_longer_than_79",
                   [](const auto &) {},
                   {std::string(100, 'n')},
                   false,
                   "Cannot open file " + std::string(79, 'n'),
                   0,
                   "faults: " + std::string(100, 'n') + ": " + missing},
        ReasonCase{"report_name_with_control_characters",
                   [](const auto &) {},
                   {"r\x1b[2J.err"},
                   false,
                   "Cannot open file r\x1b[2J.err",
                   0,
                   "faults: r?[2J.err: " + missing}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
