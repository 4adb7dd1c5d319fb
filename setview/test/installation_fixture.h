// SPDX-License-Identifier: ISC
// An installation for one test of the built setview: "inst/" with setview
// linked into it (so that it is the program's directory; against the
// Windows build, setview.exe copied there), and "work/", the runs' current
// directory. BRUSER is unset for every run. The test target defines
// SETVIEW_EXE.
#pragma once

#include "testkit/ini/ini_fixture.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace setview_test {

class Installation : public testing::Test {
  protected:
    void SetUp() override {
        dir.mkdir("inst");
        dir.mkdir("work");
        program = dir.at("inst/setview");
        testkit::install_program(SETVIEW_EXE, program);
    }
    // The link leads to another build of setview from now on.
    void use_build(const std::string &built) {
        unlink(program.c_str());
        ASSERT_EQ(symlink(built.c_str(), program.c_str()), 0);
    }
    std::string put(const std::string &name, const testkit::ini::Description &d) {
        return testkit::ini::write(dir.at(name), d);
    }
    testkit::RunResult run(const std::vector<std::string> &args, testkit::RunOptions options = {}) {
        if (options.cwd.empty())
            options.cwd = dir.at("work");
        options.env_unset.push_back("BRUSER");
        return testkit::run(program, args, options);
    }
    testkit::ScratchDir dir;
    std::string program;
};

} // namespace setview_test
