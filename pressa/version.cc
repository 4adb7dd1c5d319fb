// SPDX-License-Identifier: ISC
#include "version.h"

#include "brtools_version.h"

#include <cstdio>
#include <cstring>

bool asks_for_version(int argc, char **argv) {
    // The count is tested first, so argv[1] is read only when it exists.
    return argc == 2 && std::strcmp(argv[1], "--version") == 0;
}

int print_version(const char *program) {
    std::printf("%s (%s) %s\n", program, BRTOOLS_PACKAGE_NAME, BRTOOLS_VERSION);
    // The flush forces buffered text out, so a full disk shows up here and yields 1.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
