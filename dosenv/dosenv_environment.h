// SPDX-License-Identifier: ISC
// What a program is given besides its arguments: the environment's
// variables, the current directory, and the system's configuration
// directory, where an installation's files are looked for when they are not
// beside the program. Names and values are the system's, in UTF-8.
#pragma once

#include <cstddef>

// The value of an environment variable, or null when it is not set.
const char *dosenv_environment(const char *name);

// The current directory's full path in dest (size bytes, terminator
// included); false when it does not fit or cannot be had.
bool dosenv_current_directory(char *dest, std::size_t size);

// The system's configuration directory, as a full path without a separator
// at its end: on POSIX the one the build was configured with
// (/etc/brimstar for the package).
const char *dosenv_config_directory();
