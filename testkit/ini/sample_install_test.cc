// SPDX-License-Identifier: ISC
// The checked-in sample installation is exactly what make_sample_install
// writes: regenerating it gives the same files, byte for byte.
#include "sample_install.h"

#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The mask the checked-in files were written with.
constexpr int SAMPLE_MASK = 0xA5;

std::set<std::string> files_under(const std::string &root) {
    std::set<std::string> out;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            out.insert(std::filesystem::relative(entry.path(), root).string());
    return out;
}

TEST(SampleInstall, RegeneratesTheCheckedInFiles) {
    if (testkit::ini::user_info_mask() != SAMPLE_MASK)
        GTEST_SKIP() << "built with another user block mask than the samples";
    testkit::ScratchDir dir;
    testkit::ini::write_sample_install(dir.path());
    EXPECT_EQ(files_under(dir.path()), files_under(SAMPLES_DIR));
    for (const auto &name : files_under(dir.path()))
        EXPECT_TRUE(testkit::read_file(dir.at(name)) ==
                    testkit::read_file(std::string(SAMPLES_DIR) + "/" + name))
            << name << " differs: run make_sample_install samples/install";
}

} // namespace
