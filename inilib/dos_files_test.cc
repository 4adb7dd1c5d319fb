// SPDX-License-Identifier: ISC
// The file layer under the library: DOS names on Linux (both separators,
// names that match ignoring case), what counts as a file, and exact reads.
#include "dos_files.h"
#include "test/ini_test_support.h"

#include <sys/stat.h>

namespace {

using ini_test::IniTest;

class DosFiles : public IniTest {};

// The content of the file that a name opens, or "" when it does not open.
std::string opened(const std::string &name) {
    std::int16_t handle = DosOpenReadOnly(name.c_str());
    if (handle < 0)
        return "";
    char buffer[64] = {};
    std::int32_t n = DosRead(handle, buffer, sizeof buffer - 1);
    DosClose(handle);
    return std::string(buffer, static_cast<std::size_t>(n < 0 ? 0 : n));
}

TEST_F(DosFiles, NamesAreCaseBlindAndTakeBothSeparators) {
    put_bytes("work/brnet.ini", "lower");
    put_bytes("work/sub/BrUser.Ini", "mixed");
    EXPECT_EQ(opened("BRNET.INI"), "lower");
    EXPECT_EQ(opened("sub\\BRUSER.INI"), "mixed");
    EXPECT_EQ(opened(at("work") + "\\sub\\bruser.ini"), "mixed");
    EXPECT_TRUE(DosFileExists("Brnet.Ini"));
    EXPECT_FALSE(DosFileExists("BRNET.IN"));
    // Only the file's own name is matched ignoring case, not its directories.
    EXPECT_EQ(opened("SUB/BRUSER.INI"), "");
}

TEST_F(DosFiles, AnExactNameWinsAndCaseVariantsChooseTheSameFileEveryTime) {
    put_bytes("work/BRNET.INI", "exact");
    put_bytes("work/brnet.ini", "lower");
    put_bytes("work/Brnet.ini", "capital");
    EXPECT_EQ(opened("BRNET.INI"), "exact");
    EXPECT_EQ(opened("brnet.ini"), "lower");
    // Of the names that differ only by case, the first in byte order.
    EXPECT_EQ(opened("BRNET.ini"), "exact");
}

TEST_F(DosFiles, OnlyRegularFilesOpen) {
    dir.mkdir("work/BRNET.INI");
    ASSERT_EQ(mkfifo(at("work/pipe").c_str(), 0600), 0);
    put_bytes("work/file", "data");
    ASSERT_EQ(symlink("file", at("work/link").c_str()), 0);
    EXPECT_EQ(DosOpenReadOnly("BRNET.INI"), -1) << "a directory";
    EXPECT_FALSE(DosFileExists("BRNET.INI"));
    EXPECT_EQ(DosOpenReadOnly("pipe"), -1) << "a pipe (and the open did not hang)";
    EXPECT_EQ(DosOpenReadOnly("/dev/zero"), -1);
    EXPECT_EQ(DosOpenReadOnly(""), -1);
    EXPECT_EQ(DosOpenReadOnly("missing"), -1);
    EXPECT_EQ(opened("link"), "data") << "a link to a file is that file";
}

TEST_F(DosFiles, SeekAndReadWantsTheWholeLength) {
    put_bytes("work/ten", "0123456789");
    std::int16_t handle = DosOpenReadOnly("ten");
    ASSERT_GE(handle, 0);
    char buffer[16] = {};
    EXPECT_EQ(SeekAndRead(handle, 6, 4, buffer), 0);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(SeekAndRead(handle, 7, 4, buffer), -3) << "ends early";
    EXPECT_EQ(SeekAndRead(handle, 10, 1, buffer), -3) << "at the end";
    EXPECT_EQ(SeekAndRead(handle, 100, 1, buffer), -3) << "past the end";
    EXPECT_EQ(SeekAndRead(handle, -1, 1, buffer), -3) << "before the start";
    EXPECT_EQ(SeekAndRead(handle, 0, 0, buffer), 0);
    DosClose(handle);
    EXPECT_EQ(SeekAndRead(handle, 0, 1, buffer), -3) << "closed";
    EXPECT_EQ(SeekAndRead(-1, 0, 1, buffer), -3) << "never opened";
}

TEST_F(DosFiles, FullPathsResolveDotsByTheirText) {
    char full[INI_NAME_SIZE];
    EXPECT_TRUE(DosFullPath(full, sizeof full, "a\\.\\b\\..\\c"));
    EXPECT_EQ(std::string(full), at("work") + "/a/c");
    EXPECT_TRUE(DosFullPath(full, sizeof full, "/"));
    EXPECT_EQ(std::string(full), "/");
    EXPECT_FALSE(DosFullPath(full, sizeof full, ""));
    EXPECT_FALSE(DosFullPath(full, 8, "/usr/local/bin"));

    char cwd[INI_NAME_SIZE];
    EXPECT_TRUE(DosCurrentDirectory(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), at("work"));
    EXPECT_FALSE(DosCurrentDirectory(cwd, 4));
}

} // namespace
