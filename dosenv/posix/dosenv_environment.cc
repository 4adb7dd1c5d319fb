// SPDX-License-Identifier: ISC
#include "dosenv_environment.h"

#include "brtools_config_dir.h"

#include <cstdlib>
#include <unistd.h>

// Looks up environment variables, null when unset, and directories; the working directory fails if
// dest is too small.
const char *dosenv_environment(const char *name) {
    return std::getenv(name);
}

bool dosenv_current_directory(char *dest, std::size_t size) {
    return getcwd(dest, size) != nullptr;
}

const char *dosenv_config_directory() {
    return BRTOOLS_CONFIG_DIR;
}
