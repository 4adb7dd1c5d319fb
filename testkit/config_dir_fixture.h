// SPDX-License-Identifier: ISC
// The fixture of the tests of where setview and faults look when nothing
// lies beside them: the program is linked into "inst/" of a scratch folder,
// each run gets "conf/" in place of the configuration directory (in a
// private mount namespace: the machine's own is never touched), and runs in
// "work/" unless told otherwise.
#pragma once

#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testkit {

class ConfigDirTest : public testing::Test {
  protected:
    // The built program, and the name its link has in "inst/".
    ConfigDirTest(std::string built, const std::string &name);
    // Skips the test where no private mount namespace can be had.
    void SetUp() override;
    // program with args (under the name argv0 when given), with "conf/" on
    // the configuration directory; options.cwd is "work/" unless set.
    RunResult run(const std::vector<std::string> &args, const std::string &argv0 = "",
                  RunOptions options = {});

    ScratchDir dir;
    std::string program; // inst/NAME
  private:
    std::string built_;
};

} // namespace testkit
