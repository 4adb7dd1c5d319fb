// SPDX-License-Identifier: ISC
#include "dosenv_options.h"

#include "brtools_install_dirs.h"
#include "brtools_version.h"

#include <cstdio>
#include <cstring>

bool dosenv_answer_standard_option(int argc, char **argv, const char *program, const char *usage) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (%s) %s\n", program, BRTOOLS_PACKAGE_NAME, BRTOOLS_VERSION);
        return true;
    }
    if (usage != nullptr && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        std::printf("\nThe manual page: %s(1), at %s/%s%s\n", program, BRTOOLS_MAN_PAGE_DIR,
                    program, BRTOOLS_MAN_PAGE_SUFFIX);
        return true;
    }
    return false;
}
