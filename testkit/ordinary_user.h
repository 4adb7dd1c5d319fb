// SPDX-License-Identifier: ISC
// Running a program as an ordinary user (nobody) from tests that run as
// root, to see what it does where it may not read or write. That user may
// reach neither the build tree nor a checkout in a private folder: what it
// runs is first copied into a scratch folder of the test's own that every
// user can reach, beside the files it must read.
#pragma once

#include "testkit/scratch_dir.h"

#include <string>
#include <vector>

namespace testkit {

// Why this machine does not let a test run a program as the ordinary user
// (not root, no setpriv, scratch folders the user cannot reach); empty when
// it does.
const std::string &why_no_ordinary_user();

// The command line that runs argv as nobody: its user and group ids, no
// other group, and no capability.
std::vector<std::string> as_ordinary_user(const std::vector<std::string> &argv);

// Lets every user into dir (rwxr-xr-x), to read what the test writes there
// for all to read.
void open_to_all(const ScratchDir &dir);

// A copy of the built program at name in dir (its parent folders made),
// that every user may run; its path.
std::string copy_program(const std::string &program, const ScratchDir &dir,
                         const std::string &name);

} // namespace testkit
