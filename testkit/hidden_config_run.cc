// SPDX-License-Identifier: ISC
// Runs a command with the machine's configuration directories hidden, as
// the test programs' main does for itself: for the tests that CTest runs as
// scripts, and for programs that a test starts where it cannot enter a
// namespace for them itself (in a terminal's pane). Each --folder-on puts a
// folder of the test's own on a directory, in a private mount namespace of
// the command's own. Exits with 77 (a skip to CTest), saying why, where the
// directories exist and cannot be hidden, and with 125 when a folder cannot
// be put in place.
//
//   testkit_hidden_config_run [--folder-on TARGET FOLDER SCRATCH]... COMMAND [ARG ...]
#include "testkit/private_mount.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv) {
    testkit::PrivateMounts mounts;
    int first = 1;
    while (first + 3 < argc && std::strcmp(argv[first], "--folder-on") == 0) {
        mounts.put_folder_on(argv[first + 1], argv[first + 2], argv[first + 3]);
        first += 4;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--folder-on TARGET FOLDER SCRATCH]... COMMAND [ARG ...]\n",
                     argv[0]);
        return 2;
    }
    testkit::hide_config_dirs();
    if (!testkit::why_config_dirs_visible().empty()) {
        std::printf("skipped: %s\n", testkit::why_config_dirs_visible().c_str());
        return 77;
    }
    const char *failed = "";
    if (int error = mounts.empty() ? 0 : mounts.enter(&failed); error != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], failed, std::strerror(error));
        return 125;
    }
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    return 127;
}
