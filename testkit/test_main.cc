// SPDX-License-Identifier: ISC
// The main of every test program: the machine's configuration directories
// are hidden first, while the process has a single thread, so that no test
// and no program it starts reads what this machine holds there.
#include "testkit/private_mount.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testkit::hide_config_dirs();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
