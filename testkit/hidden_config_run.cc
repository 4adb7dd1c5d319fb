// SPDX-License-Identifier: ISC
// Runs a command with the machine's configuration directories hidden, as
// the test programs' main does for itself: for the tests that CTest runs as
// scripts. Exits with 77 (a skip to CTest), saying why, where they exist
// and cannot be hidden.
//
//   testkit_hidden_config_run COMMAND [ARG ...]
#include "testkit/private_mount.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARG ...]\n", argv[0]);
        return 2;
    }
    testkit::hide_config_dirs();
    if (!testkit::why_config_dirs_visible().empty()) {
        std::printf("skipped: %s\n", testkit::why_config_dirs_visible().c_str());
        return 77;
    }
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
