// SPDX-License-Identifier: ISC
// The DOS file services on Linux: a handle or the DOS error code from the
// open, names found whatever their case, only regular files, the reason
// kept for a person, handles moved, read and closed, streams of bytes, and
// reads that go on to the count or the end.
#include "dosenv_files.h"
#include "posix/dosenv_posix.h"

#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the DOS file calls on real files, FIFOs and pipes, with a scratch directory in each
// test. A table of opens runs through one parameterised body; separate tests cover permissions,
// running out of handles, existence, seeking, streams and the lower read and write loops. Work
// that would disturb the test process, or that needs a second party, happens in a child process.
struct OpenCase {
    const char *name;
    std::string path; // relative to the scratch directory
    std::uint16_t mode;
    std::int16_t result; // 0: a handle
    int reason;          // dosenv_open_failure() after a failure
    friend void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }
};

class OpenExisting : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenExisting, GivesAHandleOrTheDosError) {
    testkit::ScratchDir dir;
    dir.write("data.txt", "0123456789");
    dir.write("DOS/INIT.ERR", "from a DOS disk");
    dir.mkdir("sub");
    // No writer ever opens this FIFO, so an ordinary blocking open for reading would hang the test
    // instead of returning an error.
    ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0600), 0);
    std::int16_t h = dosenv_open_existing(dir.at(GetParam().path).c_str(), GetParam().mode);
    // A handle's number cannot be known beforehand, so 0 in the table accepts whatever is not
    // negative.
    if (GetParam().result == 0) {
        ASSERT_GE(h, 0);
        // The handle goes straight to the system's close, which works only while a handle is the
        // descriptor's own number.
        EXPECT_EQ(close(h), 0);
    } else {
        EXPECT_EQ(h, GetParam().result);
        EXPECT_EQ(dosenv_open_failure(), GetParam().reason);
    }
}

// The low three bits of the mode are the access: 0x42 gives 2 and opens, while 0x43 gives 3 and
// 0x07 gives 7, both invalid. 0x1240 loses its high byte and acts as 0x40. A missing file and a
// missing directory both report ENOENT yet need different DOS codes, so the errno mapping alone
// cannot produce these results.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenExisting,
    testing::Values(
        OpenCase{"existing", "data.txt", DOSENV_READ_DENY_NONE, 0, 0},
        OpenCase{"read_write", "data.txt", 0x42, 0, 0},
        OpenCase{"missing_file", "nope.txt", 0x40, DOSENV_FILE_NOT_FOUND, ENOENT},
        OpenCase{"missing_directory", "nodir/data.txt", 0x40, DOSENV_PATH_NOT_FOUND, ENOENT},
        OpenCase{"file_as_directory", "data.txt/x", 0x40, DOSENV_PATH_NOT_FOUND, ENOTDIR},
        OpenCase{"a_directory", "sub", 0x40, DOSENV_ACCESS_DENIED, EISDIR},
        OpenCase{"a_fifo_without_a_writer", "fifo", 0x40, DOSENV_FILE_NOT_FOUND, DOSENV_NOT_A_FILE},
        OpenCase{"access_mode_3", "data.txt", 0x43, DOSENV_INVALID_ACCESS, EINVAL},
        OpenCase{"access_mode_7", "data.txt", 0x07, DOSENV_INVALID_ACCESS, EINVAL},
        OpenCase{"high_byte_ignored", "data.txt", 0x1240, 0, 0},
        OpenCase{"other_case", "DOS/init.err", 0x40, 0, 0},
        OpenCase{"other_case_missing", "DOS/init.txt", 0x40, DOSENV_FILE_NOT_FOUND, ENOENT}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(OpenExisting, AccessDeniedForAFileWeMayNotRead) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read anything";
    testkit::ScratchDir dir;
    std::string path = dir.write("secret", "x");
    chmod(path.c_str(), 0);
    EXPECT_EQ(dosenv_open_existing(path.c_str(), 0x40), DOSENV_ACCESS_DENIED);
    EXPECT_EQ(dosenv_open_failure(), EACCES);
}

TEST(OpenExisting, NoHandleLeft) {
    testkit::ScratchDir dir;
    std::string path = dir.write("data.txt", "x");
    // Called only inside EXPECT_EXIT, whose child process takes the limit of zero descriptors, so
    // the tests that follow can still open files.
    auto open_without_handles = [&path] {
        rlimit none{0, 0};
        setrlimit(RLIMIT_NOFILE, &none);
        // An exit status cannot be negative, so the DOS error is turned round: -4 leaves as 4.
        std::_Exit(-dosenv_open_existing(path.c_str(), 0x40));
    };
    EXPECT_EXIT(open_without_handles(), testing::ExitedWithCode(4), "");
}

TEST(FileExists, OnlyRegularFilesWhateverTheirCase) {
    testkit::ScratchDir dir;
    dir.write("INIT.ERR", "x");
    dir.mkdir("sub");
    // The target is relative and so resolves in the link's own directory, wherever the scratch
    // directory lies.
    ASSERT_EQ(symlink("INIT.ERR", dir.at("link").c_str()), 0);
    EXPECT_TRUE(dosenv_file_exists(dir.at("INIT.ERR").c_str()));
    EXPECT_TRUE(dosenv_file_exists(dir.at("init.err").c_str()));
    EXPECT_TRUE(dosenv_file_exists(dir.at("link").c_str())) << "a link to a file is that file";
    // One letter short of the real name: a prefix must not count as a match.
    EXPECT_FALSE(dosenv_file_exists(dir.at("init.er").c_str()));
    EXPECT_FALSE(dosenv_file_exists(dir.at("sub").c_str()));
    EXPECT_FALSE(dosenv_file_exists(dir.at("none/init.err").c_str()));
    EXPECT_FALSE(dosenv_file_exists("/dev/null"));
}

// A handle is read from where it was moved, and closed once.
TEST(Handle, SeeksReadsAndClosesOnce) {
    testkit::ScratchDir dir;
    std::int16_t handle =
        dosenv_open_existing(dir.write("data", "0123456789").c_str(), DOSENV_READ_DENY_NONE);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(dosenv_file_seek(handle, 4), 4);
    char buffer[8] = {};
    // Starts at a value that success never gives, so the 0 checked below must have been stored by
    // the call.
    int error = -1;
    EXPECT_EQ(dosenv_file_read(handle, buffer, 3, &error), 3u);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(error, 0);
    // The refused move must leave the position alone: it is 4 + 3 = 7, so the next read finds just
    // "789", three bytes.
    EXPECT_EQ(dosenv_file_seek(handle, -1), -1) << "no negative offset";
    EXPECT_EQ(dosenv_file_read(handle, buffer, sizeof buffer, &error), 3u) << "to the end";
    EXPECT_EQ(dosenv_file_close(handle), 0);
    EXPECT_EQ(dosenv_file_close(handle), DOSENV_INVALID_HANDLE) << "closed already";
    EXPECT_EQ(dosenv_file_close(-1), DOSENV_INVALID_HANDLE);
}

// A stream gives the file's bytes as they are, text or not, and a
// directory is no file to read.
TEST(ReadStream, GivesTheBytesAsTheyAreAndNoDirectory) {
    testkit::ScratchDir dir;
    // The NUL is added apart because building a string from a literal stops at the first one. The
    // space after \x1A matters too: a hex escape runs on through following hex digits, and the "a"
    // of "after" is one.
    const std::string bytes = std::string("line\r\n\x1A after the DOS end\n") + '\0';
    int error = -1;
    std::FILE *stream = dosenv_open_read_stream(dir.write("report", bytes).c_str(), &error);
    ASSERT_NE(stream, nullptr);
    char buffer[64];
    std::size_t n = std::fread(buffer, 1, sizeof buffer, stream);
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, n), bytes);
    EXPECT_EQ(error, 0);

    EXPECT_EQ(dosenv_open_read_stream(dir.path().c_str(), &error), nullptr);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(dosenv_open_read_stream(dir.at("missing").c_str(), &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

TEST(ReadFully, ReadsToTheCountOrTheEndAndKeepsAFailure) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // Two writes: the pipe hands them over one at a time.
    ASSERT_EQ(write(pipe_fds[1], "0123", 4), 4);
    ASSERT_EQ(write(pipe_fds[1], "456789", 6), 6);
    // With the write end still open, a read past the last byte would block rather than report the
    // end, and the requests for 30 bytes below would hang.
    close(pipe_fds[1]);
    char buffer[32] = {};
    int error = -1;
    // Ten bytes are waiting; taking 8 leaves "89" for the next call.
    EXPECT_EQ(dosenv_read_fully(pipe_fds[0], buffer, 8, &error), 8u);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dosenv_read_fully(pipe_fds[0], buffer, 30, &error), 2u) << "more than remained";
    EXPECT_EQ(dosenv_read_fully(pipe_fds[0], buffer, 30, &error), 0u) << "at the end";
    EXPECT_EQ(error, 0);
    close(pipe_fds[0]);

    testkit::ScratchDir dir;
    // A directory can be opened read-only but not read, which gives a read failure that is easy to
    // repeat.
    int d = open(dir.path().c_str(), O_RDONLY);
    ASSERT_GE(d, 0);
    EXPECT_EQ(dosenv_read_fully(d, buffer, 1, &error), 0u);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(dosenv_dos_error(error), DOSENV_ACCESS_DENIED);
    close(d);
}

TEST(WriteFully, WritesTheWholeBlockOrSaysWhy) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // More than a pipe holds at once is written by a reader's side draining it.
    std::string block(200000, 'x');
    std::string got;
    pid_t reader = fork();
    if (reader == 0) {
        // The child inherits a copy of the write end. If it kept that open, its own read loop
        // would never see the end of the pipe.
        close(pipe_fds[1]);
        char buffer[4096];
        std::size_t total = 0;
        for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        // Leaves without running exit handlers or flushing the stream buffers copied from the
        // parent, which would otherwise print twice.
        std::_Exit(total == 200000 ? 0 : 1);
    }
    // The child is now the sole reader, so if it dies early the write below fails instead of
    // blocking on a full pipe.
    close(pipe_fds[0]);
    EXPECT_TRUE(dosenv_write_fully(pipe_fds[1], block.data(), block.size()));
    // Must come before the wait: the child exits only at the end of the pipe, so in the other
    // order each process would wait for the other.
    close(pipe_fds[1]);
    int status = -1;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got it all";

    testkit::ScratchDir dir;
    int read_only = open(dir.write("file", "").c_str(), O_RDONLY);
    // Cleared so that the EBADF checked below can only come from the failed write.
    errno = 0;
    EXPECT_FALSE(dosenv_write_fully(read_only, "x", 1));
    EXPECT_EQ(errno, EBADF);
    close(read_only);
}

} // namespace
