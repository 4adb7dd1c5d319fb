// SPDX-License-Identifier: ISC
// pressa.exe and unpressa.exe, under wine, held to the Linux programs: the
// same stream and the same restored bytes on every input (binary files and
// pipes, whatever their 0x1A and CR LF), and what only Windows has: names
// that are the same file by case, "\", a drive's path or a hard link, a
// read-only output, a name outside the ANSI code page, Ctrl-C and a killed
// run, the null device as standard output, times in 100 ns steps. Run by
// the Windows build's tests (cmake/BrtoolsWineTests.cmake).
#include "lzw_test_support.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/text.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testkit::read_file;

const std::string linux_pressa = PRESSA_EXE;
const std::string linux_unpressa = UNPRESSA_EXE;

class WindowsPrograms : public testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::against_windows_build())
            GTEST_SKIP() << "runs against the Windows build (scripts/check-windows)";
        pressa = testkit::windows_program(linux_pressa);
        unpressa = testkit::windows_program(linux_unpressa);
    }
    testkit::RunResult run(const std::string &program, const std::vector<std::string> &args) {
        return testkit::run(program, args, {.cwd = dir.path()});
    }
    // The names in the folder that the run left behind it: a temporary
    // file begins with ".".
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string()[0] == '.')
                names.push_back(entry.path().filename().string());
        return names;
    }
    testkit::ScratchDir dir;
    std::string pressa, unpressa;
};

// Inputs that a text mode would change or cut short.
std::string line_ends_and_eof_marks() {
    std::string s;
    for (int i = 0; i < 3000; ++i)
        s += i % 3 == 0 ? "a line\r\n" : i % 3 == 1 ? "\x1a\x1a\r" : "\n\x1a end\r\n\r\n";
    return s;
}

struct Input {
    std::string name;
    std::string bytes;
    friend void PrintTo(const Input &c, std::ostream *os) { *os << c.name; }
};

std::vector<Input> inputs() {
    std::vector<Input> all = {
        {"empty", ""},
        {"line_ends_and_eof_marks", line_ends_and_eof_marks()},
        {"only_eof_marks", std::string(70000, '\x1a')},
        {"random_megabyte", lzw_test::random_bytes(1 << 20, 24)},
        {"text", lzw_test::text(300000, 7)},
    };
    const std::filesystem::path samples = SAMPLES_DIR;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(samples))
        if (entry.is_regular_file()) {
            std::string name = "sample_" + entry.path().lexically_relative(samples).string();
            for (char &c : name)
                if (c == '/' || c == '.')
                    c = '_';
            all.push_back({name, read_file(entry.path().string())});
        }
    return all;
}

class SameBytes : public WindowsPrograms, public testing::WithParamInterface<Input> {};

// Through files and through pipes, the .exe files' stream is the Linux
// program's, and so is what unpressa.exe restores.
TEST_P(SameBytes, AsTheLinuxPrograms) {
    const std::string &input = GetParam().bytes;
    dir.write("in", input);
    ASSERT_EQ(run(linux_pressa, {"in", "linux.prs"}).exit_code, 0);
    const std::string stream = read_file(dir.at("linux.prs"));

    auto r = run(pressa, {"in", "windows.prs"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(read_file(dir.at("windows.prs")) == stream) << "the stream of the file";
    r = run(unpressa, {"windows.prs", "back"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(read_file(dir.at("back")) == input) << "the file restored";

    auto piped = testkit::run(pressa, {"-", "-"}, {.cwd = dir.path(), .stdin_data = input});
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_TRUE(piped.out == stream) << "the stream through pipes";
    piped = testkit::run(unpressa, {"-", "-"}, {.cwd = dir.path(), .stdin_data = stream});
    ASSERT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_TRUE(piped.out == input) << "the file restored through pipes";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Inputs, SameBytes, testing::ValuesIn(inputs()),
                         [](const auto &p) { return p.param.name; });

struct SameFileCase {
    const char *name;
    std::string output; // another name of in.txt, in dir
    friend void PrintTo(const SameFileCase &c, std::ostream *os) { *os << c.name; }
};

class SameFile : public WindowsPrograms, public testing::WithParamInterface<SameFileCase> {};

// Every name by which Windows reaches the input is refused as the output,
// before anything is written.
TEST_P(SameFile, IsRefusedAsTheOutput) {
    std::string output = GetParam().output;
    output = testkit::replace_all(output, "DIR", testkit::wine_path(dir.path()));
    dir.write("in.txt", "precious data\r\n\x1a");
    dir.mkdir("sub");
    ASSERT_EQ(link(dir.at("in.txt").c_str(), dir.at("hard.txt").c_str()), 0);
    for (const std::string &program : {pressa, unpressa}) {
        auto r = run(program, {"in.txt", output});
        EXPECT_EQ(r.exit_code, 3) << program;
        EXPECT_EQ(r.out, "Unable to open file <" + output + "> for output.\n");
        EXPECT_TRUE(read_file(dir.at("in.txt")) == "precious data\r\n\x1a");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SameFile,
                         testing::Values(SameFileCase{"in_capitals", "IN.TXT"},
                                         SameFileCase{"mixed_case", "In.Txt"},
                                         SameFileCase{"backslashes", "sub\\..\\in.txt"},
                                         SameFileCase{"dot_backslash", ".\\in.txt"},
                                         SameFileCase{"slashes", "sub/../in.txt"},
                                         SameFileCase{"drive_path", "DIR\\in.txt"},
                                         SameFileCase{"drive_path_in_capitals", "DIR\\IN.TXT"},
                                         SameFileCase{"hard_link", "hard.txt"}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(WindowsPrograms, OverwritesAnExistingOutputAndRefusesAReadOnlyOne) {
    dir.write("in.txt", "new data\n");
    dir.write("out.prs", "old contents, longer than the new stream");
    auto r = run(pressa, {"in.txt", "out.prs"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("out.prs")) == lzw_test::encode("new data\n"));

    // Wine shows a file without write permission as read-only.
    dir.write("kept.prs", "old contents");
    ASSERT_EQ(chmod(dir.at("kept.prs").c_str(), 0444), 0);
    for (const std::string &program : {pressa, unpressa}) {
        r = run(program, {program == pressa ? "in.txt" : "out.prs", "kept.prs"});
        EXPECT_EQ(r.exit_code, 3) << program;
        EXPECT_EQ(r.out, "Unable to open file <kept.prs> for output.\n");
        EXPECT_EQ(read_file(dir.at("kept.prs")), "old contents");
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A name that the ANSI code page cannot spell is opened as it is, never
// as its look-alike.
TEST_F(WindowsPrograms, NamesOutsideTheAnsiCodePageAreOpenedAsTyped) {
    dir.write("Ωmega.txt", "the right file\r\n");
    dir.write("Omega.txt", "its look-alike\r\n");
    auto r = run(pressa, {"Ωmega.txt", "Ωut.prs"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("Ωut.prs")) == lzw_test::encode("the right file\r\n"));
    EXPECT_FALSE(testkit::file_exists(dir.at("Out.prs")));
    r = run(unpressa, {"Ωut.prs", "бэк.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(read_file(dir.at("бэк.txt")), "the right file\r\n");

    // Its messages name it as typed, byte for byte into a pipe.
    r = run(pressa, {"Ωnope.txt", "x.prs"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "Unable to open file <Ωnope.txt> for input.\n");
}

TEST_F(WindowsPrograms, ARenamedOutputGetsTheInputsTimesIn100NanosecondSteps) {
    std::string in = dir.write("in", "some data\n");
    const struct timespec times[2] = {{1234567890, 123456789}, {1111111111, 987654321}};
    ASSERT_EQ(utimensat(AT_FDCWD, in.c_str(), times, 0), 0);
    ASSERT_EQ(run(pressa, {"in", "out.prs"}).exit_code, 0);
    struct stat info {};
    ASSERT_EQ(stat(dir.at("out.prs").c_str(), &info), 0);
    EXPECT_EQ(info.st_atim.tv_sec, times[0].tv_sec);
    EXPECT_EQ(info.st_atim.tv_nsec, times[0].tv_nsec / 100 * 100);
    EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec / 100 * 100);
}

// The null device is no console: a stream may go there, and nothing waits
// or refuses.
TEST_F(WindowsPrograms, TheNullDeviceAsStandardOutputIsNoConsole) {
    dir.write("in.txt", "some text\n");
    dir.write("in.prs", lzw_test::encode("some text\n"));
    for (const auto &[program, input] :
         {std::pair{linux_pressa, "in.txt"}, std::pair{linux_unpressa, "in.prs"}}) {
        std::string command = testkit::wine_path(testkit::windows_exe(program)) + " " + input;
        auto r = testkit::run(testkit::wine_run(), {"cmd", "/c", command + " - > NUL"},
                              {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 0) << program << ": " << r.out << r.err;
        EXPECT_EQ(r.out, "");
    }
}

struct KillCase {
    const char *name;
    int signo;         // SIGINT reaches the program as Ctrl-C
    bool output_there; // an existing output, which must stay as it was
    friend void PrintTo(const KillCase &c, std::ostream *os) { *os << c.name; }
};

class Killed : public WindowsPrograms, public testing::WithParamInterface<KillCase> {};

// Whatever ends the run while the output is written, nothing is left at
// the output's name that was not there before, and no temporary file.
TEST_P(Killed, MidwayLeavesNoTemporaryFile) {
    if (GetParam().output_there)
        dir.write("out.prs", "the earlier stream");
    const std::string log = dir.path() + ".log";
    {
        testkit::Child child(pressa, {"-", "out.prs"}, {.cwd = dir.path()}, log, true);
        ASSERT_TRUE(child.feed(lzw_test::random_bytes(200000, 3)));
        // The program is midway once its temporary file is there.
        bool midway = false;
        for (int i = 0; i < 600 && !midway; ++i) {
            midway = !leftovers().empty();
            if (!midway)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(midway) << read_file(log);
        child.send(GetParam().signo);
        int status = child.wait();
        if (GetParam().signo == SIGINT)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (0xC000013A & 0xFF))
                << "ended as Ctrl-C ends a program: " << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
    }
    std::filesystem::remove(log);
    // The system removes a file marked for deletion once its handle closes.
    for (int i = 0; i < 100 && !leftovers().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    if (GetParam().output_there)
        EXPECT_EQ(read_file(dir.at("out.prs")), "the earlier stream");
    else
        EXPECT_FALSE(testkit::file_exists(dir.at("out.prs")));
}

INSTANTIATE_TEST_SUITE_P(Runs, Killed,
                         testing::Values(KillCase{"ctrl_c", SIGINT, false},
                                         KillCase{"ctrl_c_over_an_output", SIGINT, true},
                                         KillCase{"killed", SIGKILL, false},
                                         KillCase{"killed_over_an_output", SIGKILL, true}),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
