// SPDX-License-Identifier: ISC
#include "config_dir_fixture.h"

#include "brtools_config_dir.h"
#include "testkit/private_mount.h"

#include <unistd.h>
#include <utility>

namespace testkit {

// program is built from dir, so dir must stay declared before it. The path names nothing until
// SetUp makes the link.
ConfigDirTest::ConfigDirTest(std::string built, const std::string &name)
    : program(dir.at("inst/" + name)), built_(std::move(built)) {}

void ConfigDirTest::SetUp() {
    // Asked first, because GTEST_SKIP returns from SetUp before any folder or link is made.
    std::string why = why_no_private_mounts(BRTOOLS_CONFIG_DIR);
    if (!why.empty())
        GTEST_SKIP() << why;
    for (const char *folder : {"inst", "work", "conf", "overlay"})
        dir.mkdir(folder);
    ASSERT_EQ(symlink(built_.c_str(), program.c_str()), 0);
}

RunResult ConfigDirTest::run(const std::vector<std::string> &args, const std::string &argv0,
                             RunOptions options) {
    if (options.cwd.empty())
        options.cwd = dir.at("work");
    options.argv0 = argv0;
    // options is this call's own copy, so the mount is added without changing the caller's.
    options.mounts.put_folder_on(BRTOOLS_CONFIG_DIR, dir.at("conf"), dir.at("overlay"));
    return testkit::run(program, args, options);
}

} // namespace testkit
