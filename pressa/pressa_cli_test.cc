// SPDX-License-Identifier: ISC
// pressa and unpressa as a user runs them: messages, exit codes, the files
// they leave, and the refusals that keep data safe.
#include "lzw_reference.h"
#include "lzw_stream_parser.h"
#include "lzw_test_support.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testkit::read_file;

// Runs the two built programs as child processes in scratch directories and compares their
// messages, exit codes and resulting files with fixed texts, with the in-memory coder and with a
// reference encoder. A table covers single commands that must fail; the separate tests cover round
// trips, exact streams, links, globs, dashes, pipes, message routing and file times. Tests of
// failing writes make their own device node and are skipped where that is not permitted.
const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

// One command line with the standard output and exit code it must give. The arguments may name the
// files that the test body prepares; the argument "full" also makes it create the device node.
struct CliCase {
    const char *name;
    std::string program;
    std::vector<std::string> args;
    std::string out;
    int exit_code;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const CliCase &x, std::ostream *os) { *os << x.name; }
};

class CommandLine : public testing::TestWithParam<CliCase> {};

// The cases share one set of files but each gets a fresh directory, so kept.prs can be checked
// after every run, whether the command names it as input, as output or not at all.
TEST_P(CommandLine, MessageAndExitCode) {
    testkit::ScratchDir dir;
    dir.write("in.txt", "some text to compress\n");
    dir.write("kept.prs", "old contents");
    // The first byte is one below the header byte 0x0C, so the stream is wrong from its start.
    dir.write("bad.prs", "\x0b\x61");
    // A full disk of the test's own, not the system's /dev/full.
    const auto &args = GetParam().args;
    // On Linux, character device 1:7 can be opened, but writes to it fail with ENOSPC. Making it
    // just for the cases that name it lets the others run without root.
    if (std::find(args.begin(), args.end(), "full") != args.end() &&
        mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    auto r = testkit::run(GetParam().program, args, {.cwd = dir.path()});
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.exit_code, GetParam().exit_code);
    EXPECT_EQ(read_file(dir.at("kept.prs")), "old contents") << "an existing file was touched";
}

// Spelled out here apart from the programs' own sources, so a change of wording there fails the
// tests.
const char *const usage = "Usage is:  PRESSA <input_file.ext> <compressed_file.ext>\n";
const char *const unusage = "Usage is:  UNPRESSA <compressed_file.ext> <output_file.ext>\n";

// A case's name becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores. A directory is refused as input on opening, with code 2, while
// /proc/self/mem opens but cannot be read at address 0, with code 4. The input of write_fails is
// far smaller than the 65536-byte output buffer, so its failure shows up in the final flush. The
// three-argument cases put kept.prs second, where a program that ignored the surplus name would
// overwrite it.
INSTANTIATE_TEST_SUITE_P(
    Pressa, CommandLine,
    testing::Values(
        CliCase{"no_arguments", pressa, {}, usage, 1},
        CliCase{"one_argument", pressa, {"in.txt"}, usage, 1},
        CliCase{"missing_input",
                pressa,
                {"nope.txt", "kept.prs"},
                "Unable to open file <nope.txt> for input.\n",
                2},
        CliCase{
            "directory_input", pressa, {".", "out.prs"}, "Unable to open file <.> for input.\n", 2},
        CliCase{"output_in_missing_directory",
                pressa,
                {"in.txt", "no/such/dir/out.prs"},
                "Unable to open file <no/such/dir/out.prs> for output.\n",
                3},
        // More than two, as from a glob: nothing is opened or written.
        CliCase{"three_arguments", pressa, {"in.txt", "kept.prs", "out.prs"}, usage, 1},
        CliCase{"output_is_the_input",
                pressa,
                {"kept.prs", "./kept.prs"},
                "Unable to open file <./kept.prs> for output.\n",
                3},
        CliCase{"write_fails", pressa, {"in.txt", "full"}, "Unable to write file <full>.\n", 4},
        CliCase{"read_fails",
                pressa,
                {"/proc/self/mem", "out.prs"},
                "Unable to read file </proc/self/mem>.\n",
                4},
        CliCase{"un_no_arguments", unpressa, {"x"}, unusage, 1},
        CliCase{"un_three_arguments", unpressa, {"bad.prs", "kept.prs", "out"}, unusage, 1},
        CliCase{"un_missing_input",
                unpressa,
                {"nope.prs", "out"},
                "Unable to open file <nope.prs> for input.\n",
                2},
        CliCase{"un_output_in_missing_directory",
                unpressa,
                {"bad.prs", "no/dir/out"},
                "Unable to open file <no/dir/out> for output.\n",
                3},
        CliCase{"un_output_is_the_input",
                unpressa,
                {"kept.prs", "kept.prs"},
                "Unable to open file <kept.prs> for output.\n",
                3},
        CliCase{"un_damaged",
                unpressa,
                {"bad.prs", "out"},
                "File <bad.prs> is not a valid compressed stream: its first byte is not the "
                "header byte 0x0C.\n",
                5}),
    [](const auto &p) { return std::string(p.param.name); });

// The fixed seed gives the same text on each call, and a shorter text is the beginning of a longer
// one. The result has n or n + 1 bytes, because the letter that reaches n may still be followed by
// a space.
std::string random_text(std::size_t n) {
    std::mt19937 rng(11);
    std::string s;
    while (s.size() < n) {
        s += static_cast<char>('a' + rng() % 26);
        if (rng() % 6 == 0)
            s += ' ';
    }
    return s;
}

TEST(Pressa, RoundTripThroughBothPrograms) {
    testkit::ScratchDir dir;
    // The tail holds bytes that text handling would alter: the DOS end-of-file mark 0x1A, a CR LF
    // pair, 0xFF and a zero. The explicit length 6 is needed, since a string built from the bare
    // literal would stop at the zero and lose the last 0xFF.
    std::string input = random_text(300000) + std::string("\x1a\r\n\xff\0\xff", 6);
    dir.write("in.bin", input);
    auto r = testkit::run(pressa, {"in.bin", "in.prs"}, {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    r = testkit::run(unpressa, {"in.prs", "back.bin"}, {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 300000-byte strings.
    EXPECT_TRUE(read_file(dir.at("back.bin")) == input);
}

TEST(Pressa, EmptyInputGivesTheHeaderAlone) {
    testkit::ScratchDir dir;
    dir.write("empty", "");
    // Longer than the one-byte result, so an output that was overwritten but not shortened would
    // still show the old tail.
    dir.write("out.prs", "to be overwritten without a question");
    auto r = testkit::run(pressa, {"empty", "out.prs"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file(dir.at("out.prs")), "\x0c");
}

TEST(Pressa, ClearPaddingRepeatsTheGroupBuffer) {
    // A fresh process starts with a zeroed group buffer, so the padding after
    // every clear code is known exactly.
    testkit::ScratchDir dir;
    std::string input;
    // The leads of 0 to 11 bytes shift where a clear code falls within its group, which varies how
    // much padding follows it. The 6000 new pairs after each lead are enough to saturate the
    // dictionary and bring on a clear.
    for (int lead = 0; lead < 12; ++lead)
        input += std::string(static_cast<std::size_t>(lead), 'a') + lzw_test::distinct_pairs(6000);
    dir.write("in.bin", input);
    auto r = testkit::run(pressa, {"in.bin", "in.prs"}, {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0);
    std::string stream = read_file(dir.at("in.prs"));
    int clears = 0;
    for (const auto &g : lzw_test::parse_stream(stream).groups)
        clears += g.ends_run;
    // Without this, a stream that had no clears would pass the padding check with nothing
    // examined.
    EXPECT_GT(clears, 5);
    EXPECT_EQ(lzw_test::check_clear_padding(stream), "");
}

TEST(Pressa, SameStreamAsTheReferenceThroughFilesAndPipes) {
    // Text, zero-heavy data, saturating runs and noise in one file, so that
    // the stream has clears with padding; a fresh process like a fresh
    // reference starts with an empty group buffer.
    std::mt19937 rng(17);
    std::string input = random_text(400000);
    // About three bytes in four are zero, the rest random.
    for (int i = 0; i < 200000; ++i)
        input.push_back(static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 0));
    // The three extra bytes give the second series of pairs another position relative to the code
    // groups than the first.
    input += lzw_test::distinct_pairs(6000) + std::string(3, 'a') + lzw_test::distinct_pairs(6000);
    for (int i = 0; i < 100000; ++i)
        input.push_back(static_cast<char>(rng()));
    std::string want;
    // One call encodes the whole input, so this stream is the yardstick for both the file run and
    // the pipe run below.
    lzw_test::ReferenceEncoder().encode(input, want);

    testkit::ScratchDir dir;
    dir.write("in.bin", input);
    auto r = testkit::run(pressa, {"in.bin", "in.prs"}, {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("in.prs")) == want);

    // Both programs between pipes, as in a shell pipeline; their standard
    // output named through a link of the test's own, not the system's
    // /dev/stdout.
    ASSERT_EQ(symlink("/proc/self/fd/1", dir.at("stdout").c_str()), 0);
    // The program sees a pipe on both sides, so neither end is a regular file that it could seek
    // in or replace by renaming. The shell returns the status of the last command, the cat, so the
    // comparison of the contents is what shows that pressa did its work.
    r = testkit::run("/bin/sh",
                     {"-c", "cat in.bin | " + pressa + " /dev/stdin stdout | cat >piped.prs"},
                     {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("piped.prs")) == want);
    r = testkit::run("/bin/sh",
                     {"-c", "cat in.prs | " + unpressa + " /dev/stdin stdout | cat >back.bin"},
                     {.cwd = dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("back.bin")) == input);
}

TEST(Pressa, RefusesToCompressAFileOntoItselfThroughLinks) {
    testkit::ScratchDir dir;
    dir.write("data", "precious data");
    // The hard link shares the file's inode and the symbolic link resolves to it, so comparing the
    // names as text would recognise neither as the input.
    ASSERT_EQ(link(dir.at("data").c_str(), dir.at("hard").c_str()), 0);
    ASSERT_EQ(symlink("data", dir.at("soft").c_str()), 0);
    // The data is no valid stream, yet unpressa must also answer 3 and not 5: the refusal has to
    // come before any decoding, and before the output is truncated.
    for (const std::string &program : {pressa, unpressa})
        for (const char *out : {"data", "hard", "soft"}) {
            auto r = testkit::run(program, {"data", out}, {.cwd = dir.path()});
            EXPECT_EQ(r.exit_code, 3) << program << " " << out;
            EXPECT_EQ(r.out, std::string("Unable to open file <") + out + "> for output.\n");
            EXPECT_EQ(read_file(dir.at("data")), "precious data");
        }
}

TEST(Unpressa, DamagedStreamLeavesNoOutputAndWriteFailureIsReported) {
    testkit::ScratchDir dir;
    std::string good(200000, 'z');
    dir.write("good", good);
    ASSERT_EQ(testkit::run(pressa, {"good", "good.prs"}, {.cwd = dir.path()}).exit_code, 0);
    std::string stream = read_file(dir.at("good.prs"));
    // Just the last byte is changed, so the damage is met after a long valid beginning, when
    // restored data may already have been written. The check that "out" does not exist shows that
    // such a partial result is removed.
    dir.write("cut.prs", stream.substr(0, stream.size() - 1) + "\xff");
    auto r = testkit::run(unpressa, {"cut.prs", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 5);
    // The reason after the colon depends on how the altered byte decodes, so just the fixed
    // beginning is compared.
    EXPECT_NE(r.out.find("File <cut.prs> is not a valid compressed stream: "), std::string::npos);
    EXPECT_FALSE(testkit::file_exists(dir.at("out")));

    // Placed after the checks of the damaged stream, so that those still run where the node cannot
    // be made.
    if (mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    r = testkit::run(unpressa, {"good.prs", "full"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.out, "Unable to write file <full>.\n");
}

// A shell glob hands over as many names as it matched.
TEST(Operands, AGlobOfThreeFilesIsRefusedAndOfTwoMeansTheFirstIntoTheSecond) {
    for (const std::string &program : {pressa, unpressa}) {
        SCOPED_TRACE(program);
        const std::string usage_line = program == pressa ? usage : unusage;
        testkit::ScratchDir dir;
        // The first operand must be valid input for the program under test: plain text for pressa,
        // a stream of the same text for unpressa.
        dir.write("a.x", program == pressa ? "first\n" : lzw_test::encode("first\n"));
        dir.write("b.x", "important\n");
        dir.write("c.x", "x\n");
        auto sh = [&](const std::string &command) {
            // The program's path travels in the environment and is expanded in quotes, so the
            // shell does not split it, while the unquoted *.x in the commands is left for the
            // shell to expand.
            return testkit::run("/bin/sh", {"-c", command},
                                {.cwd = dir.path(), .env_set = {"P=" + program}});
        };
        // The shell sorts the matches, so the operands are a.x, b.x and c.x in that order, and b.x
        // stands where the output would be.
        auto r = sh("\"$P\" *.x");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, usage_line);
        EXPECT_EQ(read_file(dir.at("b.x")), "important\n");
        EXPECT_EQ(read_file(dir.at("c.x")), "x\n");

        // With two matches left, the same command becomes a valid one that replaces b.x without
        // asking.
        std::filesystem::remove(dir.at("c.x"));
        r = sh("\"$P\" *.x");
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(read_file(dir.at("b.x")),
                  program == pressa ? lzw_test::encode("first\n") : "first\n");
    }
}

TEST(Operands, ADashIsStandardInputAndOutputAndDotSlashDashAFile) {
    testkit::ScratchDir dir;
    std::string data = random_text(100000);
    dir.write("in", data);
    auto sh = [&](const std::string &command) {
        return testkit::run("/bin/sh", {"-c", command},
                            {.cwd = dir.path(), .env_set = {"P=" + pressa, "U=" + unpressa}});
    };
    // The exit status is that of the last cat; the comparison with the in-memory encoder is what
    // checks pressa's result.
    auto r = sh("cat in | \"$P\" - - | cat >in.prs");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_file(dir.at("in.prs")) == lzw_test::encode(data));
    r = sh("\"$U\" - - <in.prs | cat >back");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_file(dir.at("back")) == data);
    // The file back already holds one copy of the data from the step before. Output to a dash must
    // go through the descriptor the shell opened for appending; truncating or replacing the file
    // would leave one copy instead of two. The && makes the exit code cover both programs.
    r = sh("\"$P\" - out.prs <in && \"$U\" out.prs - >>back");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_file(dir.at("back")) == data + data) << "appended under >>";

    // A file named "-" is reached by a path.
    r = testkit::run(pressa, {"in", "./-"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(read_file(dir.at("-")) == lzw_test::encode(data));
    r = testkit::run(unpressa, {"./-", "restored"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(read_file(dir.at("restored")) == data);
}

// With the data on standard output, the messages go to standard error, so
// that the stream or the restored file stays clean; with any other output,
// they stay on standard output.
TEST(Messages, GoToStandardErrorWhenTheDataGoesToStandardOutput) {
    // A shell command that sends its data to standard output, with the exit code and the exact
    // text expected on standard error.
    struct Case {
        const char *name;
        const char *command;
        int exit_code;
        const char *message;
    };
    // Standard output is named by a dash or by the link to /proc/self/fd/1, and both must move the
    // messages. In the last two cases 1<in leaves descriptor 1 open for reading only and >&-
    // closes it; both must be refused as an output that cannot be opened, code 3, and not surface
    // later as a failed write, code 4.
    const Case cases[] = {
        {"missing_input_to_a_dash", "\"$P\" nope -", 2, "Unable to open file <nope> for input.\n"},
        {"missing_input_to_a_link_to_it", "\"$P\" nope stdout", 2,
         "Unable to open file <nope> for input.\n"},
        {"missing_input_in_a_pipeline", "\"$P\" nope - | cat", 2,
         "Unable to open file <nope> for input.\n"},
        {"full_disk", "\"$P\" in - >full", 4, "Unable to write file <->.\n"},
        {"damaged_stream", "\"$U\" bad.prs stdout", 5,
         "File <bad.prs> is not a valid compressed stream: its first byte is not the header "
         "byte 0x0C.\n"},
        {"read_only_standard_output", "\"$P\" in - 1<in", 3,
         "Unable to open file <-> for output.\n"},
        {"standard_output_closed", "\"$P\" in - >&-", 3, "Unable to open file <-> for output.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testkit::ScratchDir dir;
        dir.write("in", "some text to compress\n");
        dir.write("bad.prs", "\x0b\x61");
        ASSERT_EQ(symlink("/proc/self/fd/1", dir.at("stdout").c_str()), 0);
        // The node is made for each case, though full_disk alone writes to it, so without the
        // right to make it the test ends at its first case.
        if (mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            GTEST_SKIP() << "making a device node needs root";
        // The shell's own exit status is the first program's.
        std::string command = std::string("set -o pipefail 2>/dev/null; ") + c.command;
        auto r = testkit::run("/bin/bash", {"-c", command},
                              {.cwd = dir.path(), .env_set = {"P=" + pressa, "U=" + unpressa}});
        EXPECT_EQ(r.exit_code, c.exit_code);
        // A message sent to the wrong place would appear here, even in the pipeline case, where
        // cat would pass it on.
        EXPECT_EQ(r.out, "");
        // The whole text is compared: the extra line that gives the reason belongs to a terminal,
        // and here standard error is captured.
        EXPECT_EQ(r.err, c.message);
    }

    // Any other output: on standard output, as they always were.
    testkit::ScratchDir dir;
    auto r = testkit::run(pressa, {"nope", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(r.out, "Unable to open file <nope> for input.\n");
    EXPECT_EQ(r.err, "");
}

// Joins whole seconds and the nanoseconds within the second; for a plain time, utimensat accepts
// nanos from 0 to 999999999.
struct timespec nanoseconds(long long seconds, long nanos) {
    struct timespec t {};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = nanos;
    return t;
}

TEST(Times, ARenamedOutputGetsTheInputsAccessAndModificationTimes) {
    // In the order that utimensat takes them: access time first, then modification time. The two
    // differ, so a swap would be noticed, and their nanoseconds are not round, so a copy that kept
    // microseconds would turn 123456789 into 123456000 and fail.
    const struct timespec input_times[2] = {nanoseconds(1234567890, 123456789),
                                            nanoseconds(1111111111, 987654321)};
    for (const std::string &program : {pressa, unpressa}) {
        SCOPED_TRACE(program);
        testkit::ScratchDir dir;
        std::string in =
            dir.write("in", program == pressa ? "some data\n" : lzw_test::encode("some data\n"));
        dir.write("existing", "earlier contents");
        // The first name does not exist yet and the second does, which covers both creating the
        // output and replacing it.
        for (const char *out : {"new", "existing"}) {
            // Again each time: reading the input moves its access time.
            ASSERT_EQ(utimensat(AT_FDCWD, in.c_str(), input_times, 0), 0);
            auto r = testkit::run(program, {"in", out}, {.cwd = dir.path()});
            ASSERT_EQ(r.exit_code, 0) << r.out;
            struct stat info {};
            ASSERT_EQ(stat(dir.at(out).c_str(), &info), 0);
            EXPECT_EQ(info.st_atim.tv_sec, input_times[0].tv_sec) << out;
            EXPECT_EQ(info.st_atim.tv_nsec, input_times[0].tv_nsec) << out;
            EXPECT_EQ(info.st_mtim.tv_sec, input_times[1].tv_sec) << out;
            EXPECT_EQ(info.st_mtim.tv_nsec, input_times[1].tv_nsec) << out;
        }

        // Written in place, or from a pipe: as the writes leave them.
        dir.write("linked", "earlier contents");
        // The second name makes "linked" a file with two links. Renaming a new file over it would
        // part the two names, so it has to be written in place.
        ASSERT_EQ(link(dir.at("linked").c_str(), dir.at("other").c_str()), 0);
        // The second command reads from a pipe, which has no input file whose times could be
        // carried over.
        auto r = testkit::run("/bin/sh", {"-c", "\"$P\" in linked && cat in | \"$P\" - piped"},
                              {.cwd = dir.path(), .env_set = {"P=" + program}});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        for (const char *out : {"linked", "piped"}) {
            struct stat info {};
            ASSERT_EQ(stat(dir.at(out).c_str(), &info), 0);
            // A copied time would equal 1111111111 and fail. The margin of 1000000 seconds, about
            // eleven days, separates that clearly from the present time that fresh writes leave.
            EXPECT_GT(info.st_mtim.tv_sec, input_times[1].tv_sec + 1000000) << out;
        }
    }
}

} // namespace
