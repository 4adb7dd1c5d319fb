// SPDX-License-Identifier: ISC
// Folders put on directories for one run, the configuration directories
// hidden from the whole test, and runs as the ordinary user: the machine's
// own directories stay as they were.
#include "testkit/ordinary_user.h"
#include "testkit/private_mount.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using testkit::ScratchDir;

// Three of these tests fill throwaway folders, start a real program on them and read its output,
// which shows what the program could see and do. Two of the three then read the same paths from
// the test process, outside the namespace, to show that nothing there changed. The configuration
// directory test starts no program and looks from this process itself. Where the machine cannot
// provide the namespace or the ordinary user, a test skips before it checks anything.
TEST(PrivateMounts, AFolderOnADirectoryOrOnOneMadeForTheRun) {
    ScratchDir machine, folder, scratch;
    if (auto why = testkit::why_no_private_mounts(machine.at("dir")); !why.empty())
        GTEST_SKIP() << why;
    machine.write("dir/own", "the machine's");
    folder.write("file", "the test's");
    // The first target exists and is covered directly; the second lacks its parents too, so it has
    // to be made for the run.
    for (const std::string &target : {machine.at("dir"), machine.at("absent/deeper/dir")}) {
        SCOPED_TRACE(target);
        testkit::RunOptions options;
        options.mounts.put_folder_on(target, folder.path(), scratch.path());
        auto r =
            testkit::run("/bin/sh", {"-c", "cat \"$1\"/file; ls \"$1\"", "sh", target}, options);
        // The file has no final newline, so the listing follows on the same line; "own" missing
        // from it shows that the folder covers the directory.
        EXPECT_EQ(r.out, "the test'sfile\n") << r.err;
        EXPECT_EQ(r.exit_code, 0);
    }
    EXPECT_EQ(testkit::read_file(machine.at("dir/own")), "the machine's");
    EXPECT_FALSE(testkit::file_exists(machine.at("dir/file")));
    // Checks the topmost missing parent, so a leftover at any depth would show.
    EXPECT_FALSE(testkit::file_exists(machine.at("absent")));
}

TEST(PrivateMounts, AHiddenDirectoryIsEmptyAndCannotBeWritten) {
    ScratchDir machine;
    if (auto why = testkit::why_no_private_mounts(machine.at("dir")); !why.empty())
        GTEST_SKIP() << why;
    machine.write("dir/own", "the machine's");
    testkit::RunOptions options;
    options.mounts.hide(machine.at("dir"));
    auto r = testkit::run("/bin/sh",
                          {"-c", "ls -A \"$1\"; : > \"$1\"/new", "sh", machine.at("dir")}, options);
    EXPECT_EQ(r.out, "");
    // The redirection is the shell's last command, so its failure becomes the exit code.
    EXPECT_NE(r.exit_code, 0) << "written into";
    EXPECT_EQ(testkit::read_file(machine.at("dir/own")), "the machine's");
    EXPECT_FALSE(testkit::file_exists(machine.at("dir/new")));
}

// This test program's main has hidden them.
TEST(PrivateMounts, TheConfigurationDirectoriesAreEmptyForTheTests) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    for (const auto &dir : testkit::config_dirs()) {
        std::error_code ec;
        if (std::filesystem::exists(dir, ec)) {
            EXPECT_TRUE(std::filesystem::is_empty(dir, ec)) << dir;
        }
    }
}

TEST(OrdinaryUser, RunsAsNobodyFromAScratchFolder) {
    TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    ScratchDir dir;
    testkit::open_to_all(dir);
    std::string id = testkit::copy_program("/usr/bin/id", dir, "bin/id");
    // Mode 0600 leaves the file to its owner, so the refused cat shows that the run kept no
    // privilege.
    ASSERT_EQ(chmod(dir.write("secret", "x").c_str(), 0600), 0);
    auto r = testkit::run_as(testkit::nobody,
                             {"/bin/sh", "-c", "\"$1\" -u; \"$1\" -G; cat secret", "sh", id},
                             {.cwd = dir.path()});
    EXPECT_EQ(r.out, "65534\n65534\n");
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

} // namespace
