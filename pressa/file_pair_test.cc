// SPDX-License-Identifier: ISC
// What pressa and unpressa leave behind when a run fails or is stopped: never
// a file that looks good, never harm to a file that was there, and nothing
// removed that they did not create. The built executables are run in scratch
// folders, killed by signals, held to file-size limits and small filesystems,
// and pointed at links, devices, FIFOs and descriptors.
#include "lzw_test_support.h"

#include "testkit/ending_signals.h"
#include "testkit/ordinary_user.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testkit::Child;
using testkit::read_file;

const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

// Every name in a folder, hidden ones included.
std::set<std::string> names_in(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat stat_of(const std::string &path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
    return info;
}

// Waits until the run has written some of its output: a temporary file
// beside out_name holds some bytes, or, written in place, out_name has grown
// past what it held before.
bool partial_output_appears(const std::string &dir, const std::string &out_name,
                            off_t in_place_from = -1) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string prefix = in_place_from >= 0 ? out_name : "." + out_name + ".";
        for (const auto &name : names_in(dir)) {
            std::string path = dir;
            path.append("/").append(name);
            struct stat info {};
            bool ours = in_place_from >= 0 ? name == out_name : name.rfind(prefix, 0) == 0;
            if (ours && stat(path.c_str(), &info) == 0 &&
                info.st_size > (in_place_from >= 0 ? in_place_from : 0))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Data and streams large enough that either program has written some of
// its output long before it has read all of its input.
const std::string &sample_data() {
    static const std::string data = lzw_test::random_bytes(600000, 5);
    return data;
}
const std::string &sample_stream() {
    static const std::string stream = lzw_test::encode(sample_data());
    return stream;
}
// The sample stream with its last byte spoiled: found damaged only once a
// good deal of the output has been written.
std::string damaged_at_the_end() {
    std::string s = sample_stream();
    s.back() = '\xff';
    return s;
}

// Where the output of a run that a signal ends goes.
enum class Output {
    New,      // nothing of its name before
    Existing, // an earlier file of its name, replaced at the end
    InPlace,  // an earlier file with a second hard link, written in place
};

struct SignalCase {
    std::string name;
    int signo;
    bool unpacking; // unpressa on a stream, else pressa on data
    Output output;
    friend void PrintTo(const SignalCase &c, std::ostream *os) { *os << c.name; }
};

// Every signal of the list, for both programs and every kind of output.
std::vector<SignalCase> signal_cases() {
    std::vector<SignalCase> cases;
    const std::pair<Output, const char *> outputs[] = {
        {Output::New, "new"}, {Output::Existing, "existing"}, {Output::InPlace, "in_place"}};
    for (int signo : testkit::ending_signals)
        for (bool unpacking : {false, true})
            for (const auto &[output, output_name] : outputs)
                cases.push_back({std::string(unpacking ? "unpressa_" : "pressa_") +
                                     testkit::signal_case_name(signo) + "_" + output_name,
                                 signo, unpacking, output});
    return cases;
}

class StoppedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(StoppedBySignal, LeavesNoPartialOutputAndEndsByTheSignal) {
    const SignalCase &c = GetParam();
    const std::string earlier = "earlier contents";
    testkit::ScratchDir dir, logs;
    if (c.output != Output::New)
        dir.write("out", earlier);
    if (c.output == Output::InPlace) {
        ASSERT_EQ(link(dir.at("out").c_str(), dir.at("other").c_str()), 0);
    }
    auto before = names_in(dir.path());

    Child child(c.unpacking ? unpressa : pressa, {"/dev/stdin", "out"}, {.cwd = dir.path()},
                logs.at("log"), true);
    // Everything but the last bytes, and the input kept open: the run waits.
    const std::string &input = c.unpacking ? sample_stream() : sample_data();
    ASSERT_TRUE(child.feed(input.substr(0, input.size() - 10)));
    off_t in_place_from = c.output == Output::InPlace ? static_cast<off_t>(earlier.size()) : -1;
    ASSERT_TRUE(partial_output_appears(dir.path(), "out", in_place_from))
        << read_file(logs.at("log"));
    child.send(c.signo);
    int status = child.wait();

    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signo);
    EXPECT_EQ(names_in(dir.path()), before) << "no temporary file left";
    if (c.output == Output::Existing) {
        EXPECT_EQ(read_file(dir.at("out")), earlier);
    }
    if (c.output == Output::InPlace) {
        EXPECT_EQ(read_file(dir.at("out")), "") << "a cut stream must not pass for a whole one";
        EXPECT_EQ(stat_of(dir.at("other")).st_ino, stat_of(dir.at("out")).st_ino);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, StoppedBySignal, testing::ValuesIn(signal_cases()),
                         [](const auto &p) { return p.param.name; });

class IgnoredAtStart : public testing::TestWithParam<int> {};

// nohup starts a run with SIGHUP ignored, a shell's background job SIGINT
// and SIGQUIT: such a run goes on to its end.
TEST_P(IgnoredAtStart, StaysIgnored) {
    for (bool unpacking : {false, true}) {
        SCOPED_TRACE(unpacking ? "unpressa" : "pressa");
        testkit::ScratchDir dir, logs;
        const std::string &input = unpacking ? sample_stream() : sample_data();
        Child child(unpacking ? unpressa : pressa, {"/dev/stdin", "out"},
                    {.cwd = dir.path(), .ignored_signal = GetParam()}, logs.at("log"), true);
        ASSERT_TRUE(child.feed(input.substr(0, input.size() / 2)));
        ASSERT_TRUE(partial_output_appears(dir.path(), "out")) << read_file(logs.at("log"));
        child.send(GetParam());
        ASSERT_TRUE(child.feed(input.substr(input.size() / 2)));
        child.close_input();
        EXPECT_EQ(child.wait(), 0) << read_file(logs.at("log"));
        EXPECT_TRUE(read_file(dir.at("out")) == (unpacking ? sample_data() : sample_stream()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, IgnoredAtStart,
                         testing::ValuesIn(testkit::ending_signals),
                         [](const auto &p) { return testkit::signal_case_name(p.param); });

struct FailureCase {
    const char *name;
    bool unpacking;
    bool output_existed;
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class WriteFails : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFails, AtAFileSizeLimitNothingIsLeftAndTheExistingFileStays) {
    const FailureCase &c = GetParam();
    testkit::ScratchDir dir, logs;
    dir.write("in", c.unpacking ? sample_stream() : sample_data());
    if (c.output_existed)
        dir.write("out", "earlier contents");
    auto before = names_in(dir.path());

    Child child(c.unpacking ? unpressa : pressa, {"in", "out"},
                {.cwd = dir.path(), .file_size_limit = 100000}, logs.at("log"));
    int status = child.wait();

    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(read_file(logs.at("log")), "Unable to write file <out>.\n");
    EXPECT_EQ(names_in(dir.path()), before);
    if (c.output_existed) {
        EXPECT_EQ(read_file(dir.at("out")), "earlier contents");
    }
}

INSTANTIATE_TEST_SUITE_P(Both, WriteFails,
                         testing::Values(FailureCase{"pressa_new", false, false},
                                         FailureCase{"pressa_existing", false, true},
                                         FailureCase{"unpressa_new", true, false},
                                         FailureCase{"unpressa_existing", true, true}),
                         [](const auto &p) { return std::string(p.param.name); });

// A tmpfs of its own, for a disk that fills up; skipped where the tests may
// not mount one.
class SmallFilesystem {
  public:
    SmallFilesystem(const testkit::ScratchDir &dir, const std::string &options)
        : path_(dir.mkdir("small")) {
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFilesystem() {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;
    bool mounted() const { return mounted_; }
    const std::string &path() const { return path_; }

  private:
    std::string path_;
    bool mounted_;
};

TEST(FullDisk, AFailedWriteOrNoRoomForANewFileLeavesTheOldOutput) {
    struct Case {
        const char *options; // of the tmpfs
        int exit_code;
        const char *message;
    };
    const Case cases[] = {
        // Room for the old output, not for the new one.
        {"size=64k", 4, "Unable to write file <small/out>.\n"},
        // No inode left for a temporary file.
        {"size=1m,nr_inodes=2", 3, "Unable to open file <small/out> for output.\n"},
    };
    for (const Case &c : cases)
        for (const std::string &program : {pressa, unpressa}) {
            SCOPED_TRACE(std::string(c.options) + " " + program);
            testkit::ScratchDir dir;
            SmallFilesystem small(dir, c.options);
            if (!small.mounted())
                GTEST_SKIP() << "cannot mount a tmpfs here";
            dir.write("in", program == pressa ? sample_data() : sample_stream());
            dir.write("small/out", "earlier contents");
            auto r = testkit::run(program, {"in", "small/out"}, {.cwd = dir.path()});
            EXPECT_EQ(r.exit_code, c.exit_code);
            EXPECT_EQ(r.out, c.message);
            EXPECT_EQ(names_in(small.path()), std::set<std::string>{"out"});
            EXPECT_EQ(read_file(dir.at("small/out")), "earlier contents");
        }
}

TEST(Unpressa, ADamagedStreamLeavesAnExistingOutputAsItWas) {
    struct Case {
        const char *name;
        std::string stream;
    };
    const Case cases[] = {
        {"not a stream at all", "other data, no stream"},
        {"empty", ""},
        {"a bad first code", std::string("\x0c\xff\xff", 3)},
        {"damaged after much has been restored", damaged_at_the_end()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testkit::ScratchDir dir;
        dir.write("in.prs", c.stream);
        dir.write("existing.txt", "precious");
        auto r = testkit::run(unpressa, {"in.prs", "existing.txt"}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_EQ(r.out.rfind("File <in.prs> is not a valid compressed stream: ", 0), 0u) << r.out;
        EXPECT_EQ(read_file(dir.at("existing.txt")), "precious");
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.prs", "existing.txt"}));
    }
}

TEST(SymbolicLinkOutput, StaysALinkAndItsTargetIsReplacedOnlyOnSuccess) {
    testkit::ScratchDir dir;
    dir.write("good.prs", sample_stream());
    dir.write("bad.prs", damaged_at_the_end());
    dir.write("files/target", "earlier contents");
    // A chain of relative links, one of them through another folder.
    ASSERT_EQ(symlink("files/target", dir.at("link").c_str()), 0);
    ASSERT_EQ(symlink("../link", dir.mkdir("links").append("/chain").c_str()), 0);

    for (const char *out : {"link", "links/chain"}) {
        SCOPED_TRACE(out);
        auto r = testkit::run(unpressa, {"bad.prs", out}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_TRUE(S_ISLNK(stat_of(dir.at("link")).st_mode));
        EXPECT_TRUE(S_ISLNK(stat_of(dir.at("links/chain")).st_mode));
        EXPECT_EQ(read_file(dir.at("files/target")), "earlier contents");
        EXPECT_EQ(names_in(dir.at("files")), std::set<std::string>{"target"});
    }

    auto r = testkit::run(unpressa, {"good.prs", "links/chain"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(S_ISLNK(stat_of(dir.at("link")).st_mode));
    EXPECT_TRUE(read_file(dir.at("files/target")) == sample_data());
    EXPECT_EQ(names_in(dir.at("files")), std::set<std::string>{"target"});
    EXPECT_EQ(names_in(dir.at("links")), std::set<std::string>{"chain"});

    // A link to nothing yet: the file it names is made.
    ASSERT_EQ(symlink("files/new", dir.at("dangling").c_str()), 0);
    r = testkit::run(pressa, {"files/target", "dangling"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(S_ISLNK(stat_of(dir.at("dangling")).st_mode));
    EXPECT_TRUE(read_file(dir.at("files/new")) == sample_stream());
}

TEST(DeviceAndFifoOutput, WrittenThroughAndNeverRemoved) {
    // Devices of the test's own, not the system's.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    testkit::ScratchDir dir;
    dir.write("in", sample_data());
    dir.write("bad.prs", damaged_at_the_end());
    ASSERT_EQ(mknod(dir.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(dir.at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);

    struct Case {
        const std::string &program;
        const char *in;
        const char *out;
        int exit_code;
    };
    const Case cases[] = {
        {pressa, "in", "null", 0},        {unpressa, "bad.prs", "null", 5},
        {pressa, "in", "full", 4},        {unpressa, "bad.prs", "full", 4},
        {unpressa, "bad.prs", "fifo", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + c.out);
        // A FIFO's reader, as a shell pipeline would have it.
        std::thread reader;
        if (std::string(c.out) == "fifo")
            reader = std::thread([&] { read_file(dir.at("fifo")); });
        auto r = testkit::run(c.program, {c.in, c.out}, {.cwd = dir.path()});
        if (reader.joinable())
            reader.join();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        struct stat info = stat_of(dir.at(c.out));
        EXPECT_TRUE(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
        EXPECT_EQ(names_in(dir.path()),
                  (std::set<std::string>{"in", "bad.prs", "null", "full", "fifo"}));
    }
}

TEST(DescriptorOutput, WrittenThroughWithoutTruncatingOrRemovingWhatItLeadsTo) {
    // A scratch link to the program's own standard output stands for
    // /dev/stdout, which is such a link too.
    testkit::ScratchDir dir;
    dir.write("in", sample_data());
    dir.write("good.prs", sample_stream());
    dir.write("bad.prs", damaged_at_the_end());
    ASSERT_EQ(symlink("/proc/self/fd/1", dir.at("stdout").c_str()), 0);
    auto sh = [&](const std::string &command) {
        return testkit::run("/bin/sh", {"-c", command},
                            {.cwd = dir.path(), .env_set = {"U=" + unpressa, "P=" + pressa}});
    };

    // Appends, as the shell's >> asks.
    dir.write("all", "start\n");
    auto r = sh("\"$U\" good.prs stdout >> all");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("all")) == "start\n" + sample_data());

    // Through /proc/self/fd/N itself: the file is neither truncated nor
    // replaced; the stream goes over its start.
    dir.write("long", std::string(sample_stream().size() + 5, 'x'));
    ino_t inode = stat_of(dir.at("long")).st_ino;
    r = sh("\"$P\" in /proc/self/fd/3 3<>long");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(stat_of(dir.at("long")).st_ino, inode);
    EXPECT_TRUE(read_file(dir.at("long")) == sample_stream() + "xxxxx");

    // A damaged stream: what the descriptor leads to is never removed.
    r = sh("\"$U\" bad.prs stdout > restored");
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_TRUE(testkit::file_exists(dir.at("restored")));
    EXPECT_TRUE(S_ISLNK(stat_of(dir.at("stdout")).st_mode));

    // A descriptor that leads to the input is the input.
    dir.write("data", "precious data");
    r = sh("\"$P\" data /proc/self/fd/3 3>> data");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "Unable to open file </proc/self/fd/3> for output.\n");
    EXPECT_EQ(read_file(dir.at("data")), "precious data");

    // A descriptor that is not open for writing cannot take the output.
    r = sh("\"$P\" in /proc/self/fd/0 < data");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(read_file(dir.at("data")), "precious data");
}

TEST(HardLinkedOutput, IsWrittenInPlaceAndCutToNothingOnFailure) {
    testkit::ScratchDir dir;
    dir.write("good.prs", sample_stream());
    dir.write("bad.prs", damaged_at_the_end());
    dir.write("out", "earlier contents");
    ASSERT_EQ(link(dir.at("out").c_str(), dir.at("other").c_str()), 0);

    auto r = testkit::run(unpressa, {"good.prs", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(stat_of(dir.at("out")).st_ino, stat_of(dir.at("other")).st_ino);
    EXPECT_TRUE(read_file(dir.at("other")) == sample_data());

    // What was restored before the damage must not pass for the file.
    r = testkit::run(unpressa, {"bad.prs", "out"}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(stat_of(dir.at("other")).st_nlink, 2u);
    EXPECT_EQ(stat_of(dir.at("other")).st_size, 0);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"good.prs", "bad.prs", "out", "other"}));
}

TEST(OutputPermissions, AreTheInputsWithoutSpecialBits) {
    struct Case {
        mode_t input;
        mode_t output;
    };
    const Case cases[] = {{0600, 0600}, {0640, 0640},  {0644, 0644},
                          {0444, 0444}, {04755, 0755}, {03775, 0775}};
    for (const Case &c : cases)
        for (const std::string &program : {pressa, unpressa}) {
            SCOPED_TRACE(testing::Message() << std::oct << c.input << " " << program);
            testkit::ScratchDir dir, logs;
            std::string in = dir.write("in", program == pressa ? sample_data() : sample_stream());
            ASSERT_EQ(chmod(in.c_str(), c.input), 0);
            dir.write("old", "earlier contents");
            // A wide umask: the bits are the input's, not the umask's.
            for (const char *out : {"new", "old"}) {
                Child child(program, {"in", out}, {.cwd = dir.path(), .umask_bits = 077},
                            logs.at("log"));
                int status = child.wait();
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << read_file(logs.at("log"));
                EXPECT_EQ(stat_of(dir.at(out)).st_mode & 07777, c.output) << out;
            }
        }

    // From a pipe: the usual 0666 less the umask.
    testkit::ScratchDir dir, logs;
    Child child(pressa, {"/dev/stdin", "out"}, {.cwd = dir.path(), .umask_bits = 027},
                logs.at("log"), true);
    ASSERT_TRUE(child.feed("some data"));
    child.close_input();
    EXPECT_EQ(child.wait(), 0) << read_file(logs.at("log"));
    EXPECT_EQ(stat_of(dir.at("out")).st_mode & 07777, 0640u);
}

// As an ordinary user (nobody), where a directory or a file may not be
// written; skipped unless the tests run as root with setpriv at hand.
TEST(OrdinaryUser, ReadOnlyFilesAreRefusedAndClosedDirectoriesWrittenInPlace) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    testkit::ScratchDir dir, tools;
    testkit::open_to_all(dir);
    testkit::open_to_all(tools);
    std::string in = dir.write("in", sample_data());
    std::string good = dir.write("good.prs", sample_stream());
    std::string bad = dir.write("bad.prs", damaged_at_the_end());
    std::string closed = dir.mkdir("closed");
    std::string readonly = dir.write("closed/readonly", "earlier contents");
    std::string writable = dir.write("closed/writable", "earlier contents");
    for (const std::string &file : {in, good, bad})
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(readonly.c_str(), 0444), 0);
    ASSERT_EQ(chmod(writable.c_str(), 0666), 0);
    ASSERT_EQ(chmod(closed.c_str(), 0755), 0); // nobody may not create files here
    // The user may not reach the build tree: copies of the programs.
    std::string pressa_copy = testkit::copy_program(pressa, tools, "pressa");
    std::string unpressa_copy = testkit::copy_program(unpressa, tools, "unpressa");
    auto as_nobody = [&](const std::string &program, const std::string &from,
                         const std::string &to) {
        return testkit::run_as(testkit::nobody,
                               {program == pressa ? pressa_copy : unpressa_copy, from, to},
                               {.cwd = dir.path()});
    };

    auto r = as_nobody(pressa, "in", "closed/readonly");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "Unable to open file <closed/readonly> for output.\n");
    EXPECT_EQ(read_file(readonly), "earlier contents");

    ino_t inode = stat_of(writable).st_ino;
    r = as_nobody(unpressa, "good.prs", "closed/writable");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(stat_of(writable).st_ino, inode);
    EXPECT_TRUE(read_file(writable) == sample_data());

    r = as_nobody(unpressa, "bad.prs", "closed/writable");
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(stat_of(writable).st_size, 0);

    r = as_nobody(pressa, "in", "new");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in", "good.prs", "bad.prs", "closed"}));
    EXPECT_EQ(names_in(closed), (std::set<std::string>{"readonly", "writable"}));
}

TEST(DescriptorOutput, OfAnotherProcessIsWrittenOnlyWhereThisProcessHoldsItsOpenFile) {
    testkit::ScratchDir dir;
    dir.write("in", sample_data());
    dir.write("good.prs", sample_stream());
    // The shell holds descriptor 3 and waits for the program, which inherits
    // it: /proc/$$/fd/3 is the shell's, and the program's too.
    auto sh = [&](const std::string &command) {
        return testkit::run("/bin/sh", {"-c", command + "; exit $?"},
                            {.cwd = dir.path(), .env_set = {"U=" + unpressa, "P=" + pressa}});
    };

    std::string old(100000, 'x');
    dir.write("long", old);
    auto r = sh("exec 3>>long; \"$P\" in /proc/$$/fd/3");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("long")) == old + sample_stream()) << "appended";

    r = sh("exec 3>part; printf abc >&3; \"$U\" good.prs /proc/$$/fd/3");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(read_file(dir.at("part")) == "abc" + sample_data()) << "from its offset";

    // A file that only this test holds open: written from its start, it
    // would keep its old tail behind the stream.
    std::string theirs = dir.write("theirs", old);
    int fd = open(theirs.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string name = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
    r = testkit::run(pressa, {"in", name}, {.cwd = dir.path()});
    close(fd);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "Unable to open file <" + name + "> for output.\n");
    EXPECT_TRUE(read_file(theirs) == old);

    // Its FIFO is written as a device.
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0600), 0);
    fd = open(dir.at("fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    dir.write("small", "a little data for a pipe's buffer");
    name = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
    r = testkit::run(pressa, {"small", name}, {.cwd = dir.path()});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    char received[4096];
    ssize_t n = read(fd, received, sizeof received);
    close(fd);
    EXPECT_TRUE(n > 0 && std::string(received, static_cast<std::size_t>(n)) ==
                             lzw_test::encode("a little data for a pipe's buffer"));
}

TEST(MovedDirectory, TheOutputIsMadeInTheDirectoryAsItWasAtTheStart) {
    for (const std::string &program : {pressa, unpressa}) {
        SCOPED_TRACE(program);
        testkit::ScratchDir dir, logs;
        dir.mkdir("d");
        Child child(program, {"/dev/stdin", "d/out"}, {.cwd = dir.path()}, logs.at("log"),
                    /*stdin_pipe=*/true);
        const std::string &input = program == pressa ? sample_data() : sample_stream();
        child.feed(input.substr(0, input.size() / 2));
        ASSERT_TRUE(partial_output_appears(dir.at("d"), "out")) << read_file(logs.at("log"));
        ASSERT_EQ(rename(dir.at("d").c_str(), dir.at("d.old").c_str()), 0);
        dir.mkdir("d");
        child.feed(input.substr(input.size() / 2));
        child.close_input();
        EXPECT_EQ(child.wait(), 0) << read_file(logs.at("log"));
        EXPECT_TRUE(read_file(dir.at("d.old/out")) ==
                    (program == pressa ? sample_stream() : sample_data()));
        EXPECT_EQ(names_in(dir.at("d.old")), std::set<std::string>{"out"});
        EXPECT_EQ(names_in(dir.at("d")), std::set<std::string>{});
    }
}

// A file bind-mounted on the output, as containers have them: no rename
// lands on a mount point, so the finished temporary file is written into it.
TEST(MountPointOutput, IsWrittenInPlaceOnceTheRunHasSucceeded) {
    if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0)
        GTEST_SKIP() << "needs root and unshare to bind-mount a file";
    struct Case {
        const char *name;
        const std::string &program;
        const char *input;
        mode_t input_mode;
        int exit_code;
    };
    const Case cases[] = {
        {"compressed", pressa, "in", 0644, 0},
        {"restored", unpressa, "good.prs", 0644, 0},
        // Damaged only at its end: the file on the mount point never saw a byte.
        {"damaged", unpressa, "bad.prs", 0644, 5},
        // Written in place, a private input must not land in a readable file.
        {"private", pressa, "in", 0600, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testkit::ScratchDir dir;
        dir.write("in", sample_data());
        dir.write("good.prs", sample_stream());
        dir.write("bad.prs", damaged_at_the_end());
        ASSERT_EQ(chmod(dir.at(c.input).c_str(), c.input_mode), 0);
        dir.write("mounted/target", "earlier contents");
        ASSERT_EQ(chmod(dir.at("mounted/target").c_str(), 0644), 0);
        dir.write("out", "");
        auto before = names_in(dir.path());
        auto r = testkit::run("/usr/bin/unshare",
                              {"-m", "--propagation", "private", "/bin/sh", "-c",
                               "mount --bind mounted/target out || exit 99; exec \"$@\"", "sh",
                               c.program, c.input, "out"},
                              {.cwd = dir.path()});
        if (r.exit_code == 99 || r.err.find("unshare") != std::string::npos)
            GTEST_SKIP() << "cannot bind-mount a file here: " << r.err;
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_EQ(names_in(dir.path()), before) << "no temporary file left";
        EXPECT_EQ(read_file(dir.at("out")), "");
        if (c.exit_code == 0) {
            EXPECT_TRUE(read_file(dir.at("mounted/target")) ==
                        (c.program == pressa ? sample_stream() : sample_data()));
        } else {
            EXPECT_EQ(read_file(dir.at("mounted/target")), "earlier contents");
        }
    }
}

TEST(LongNames, AnOutputNearTheLongestPathIsWritten) {
    // A name of 4090 characters, as typed, in folders of 250: the temporary
    // file's full path would pass the system's limit, its name in its
    // folder does not.
    std::string folders;
    for (int i = 0; i < 16; ++i)
        folders += (i > 0 ? "/" : "") + std::string(250, static_cast<char>('a' + i));
    std::string name = folders + "/" + std::string(4090 - folders.size() - 1, 'o');
    ASSERT_EQ(name.size(), 4090u);
    // Past the limit with the scratch folder in front: the test, too, only
    // names it from that folder.
    auto in_folder = [](const testkit::ScratchDir &dir, const std::string &command,
                        const std::string &file) {
        return testkit::run("/bin/sh", {"-c", command, "sh", file}, {.cwd = dir.path()}).out;
    };
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "new");
        testkit::ScratchDir dir;
        dir.write("in", sample_data());
        dir.mkdir(folders);
        if (existing)
            in_folder(dir, "echo earlier contents >\"$1\"", name);
        auto r = testkit::run(pressa, {"in", name}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_TRUE(in_folder(dir, "cat \"$1\"", name) == sample_stream());
        EXPECT_EQ(names_in(dir.at(folders)).size(), 1u);
        r = testkit::run(unpressa, {name, "back"}, {.cwd = dir.path()});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_TRUE(read_file(dir.at("back")) == sample_data());
    }
}

} // namespace
