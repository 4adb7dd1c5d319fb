// SPDX-License-Identifier: ISC
// Running a program as an ordinary user from tests that run as root, to see
// what it does where it may not read or write, or where another user has
// been before it. Users are given by number alone (nobody, or ids that no
// account needs), with their groups. They may reach neither the build tree
// nor a checkout in a private folder: what they run is first copied into a
// scratch folder of the test's own that every user can reach, beside the
// files they must read.
#pragma once

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/skip.h"

#include <string>
#include <vector>

namespace testkit {

// A user by number: its user and group ids and its other groups.
struct OrdinaryUser {
    int uid;
    int gid;
    std::vector<int> groups;
};
inline const OrdinaryUser nobody = {65534, 65534, {}};

// Why this machine does not let a test run a program as an ordinary user
// (not root, no setpriv, scratch folders such a user cannot reach); empty
// when it does.
const std::string &why_no_ordinary_user();

// The command line that runs argv as the user (nobody unless told): its ids,
// its groups and no other, and no capability.
std::vector<std::string> as_ordinary_user(const std::vector<std::string> &argv,
                                          const OrdinaryUser &user = nobody);

// Runs argv so (testkit::run, with the options).
RunResult run_as(const OrdinaryUser &user, const std::vector<std::string> &argv,
                 const RunOptions &options = {});

// Lets every user into dir (rwxr-xr-x), to read what the test writes there
// for all to read.
void open_to_all(const ScratchDir &dir);

// A copy of the built program at name in dir (its parent folders made),
// that every user may run; its path.
std::string copy_program(const std::string &program, const ScratchDir &dir,
                         const std::string &name);

} // namespace testkit

// In a test that runs programs as ordinary users: skips it, saying why,
// where this machine does not let it.
#define TESTKIT_SKIP_WITHOUT_ORDINARY_USER() TESTKIT_SKIP_WHERE(testkit::why_no_ordinary_user())
