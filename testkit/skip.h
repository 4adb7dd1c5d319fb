// SPDX-License-Identifier: ISC
// A test that cannot be run on this machine skips, and says why.
#pragma once

#include <gtest/gtest.h>

// Skips the test, with why as the reason, when why is not empty.
#define TESTKIT_SKIP_WHERE(why)                                                                    \
    do {                                                                                           \
        if (!(why).empty())                                                                        \
            GTEST_SKIP() << (why);                                                                 \
    } while (0)
