// SPDX-License-Identifier: ISC
// The program's own path, as the first element of the argument vector gave
// it on DOS. On POSIX that element is the path when it holds a "/" (or is
// empty, or PATH is not set); otherwise it is the name the shell looked up
// along PATH, and the path is the first executable regular file of that name
// in PATH's directories (an empty entry is the current directory); when
// there is none, the element itself.
#pragma once

#include <cstddef>

// Writes the program's path into path (size bytes, terminator included);
// false, with path empty, when it does not fit: a path cut short would name
// another file. A candidate along PATH that does not fit is passed over.
bool dosenv_program_path(const char *argv0, char *path, std::size_t size);
