// SPDX-License-Identifier: ISC
// A directory of the system (such as the build's configuration directory)
// replaced, for one run of a program, by a folder of the test's own: the
// program runs in a private mount namespace (unshare -m) with the folder
// bound on that directory. Where the directory does not exist, an overlay on
// its nearest existing parent lets it be made there, for the namespace alone.
// The machine's own directories are never touched. Needs root.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The command line that runs argv (argv[0] the program, started under the
// name argv0 when that is given) with folder mounted on target. scratch is
// an empty folder of the test's own for the overlay's working files.
std::vector<std::string> with_folder_on(const std::string &target, const std::string &folder,
                                        const std::string &scratch,
                                        const std::vector<std::string> &argv,
                                        const std::string &argv0 = "");

// Why this machine does not let a test do so (not root, no unshare, mounts
// refused); empty when it does.
std::string why_no_private_mounts(const std::string &target);

} // namespace testkit
