// SPDX-License-Identifier: ISC
// The files of one pressa or unpressa run: an input that can be read and an
// output that is not the input.
//
// The output is opened only after the input, and never when its name refers
// to the input file itself (the same name, a hard or a symbolic link), which
// opening for output would destroy.
#pragma once

#include <cstddef>
#include <sys/stat.h>

// Opens the input read-only; -1 when it cannot be opened. A directory counts
// as a file that cannot be opened.
int open_input_file(const char *name, struct stat *info);

// Creates or truncates the output; -1 when it cannot be opened or is the
// input described by input_info.
int open_output_file(const char *name, const struct stat *input_info);

// Writes the whole block, retrying short writes; false on a failed write.
bool write_all(int fd, const unsigned char *bytes, std::size_t count);
