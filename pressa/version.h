// SPDX-License-Identifier: ISC
// `pressa --version` and `unpressa --version`: one line on standard output,
// the program's name, the package's name and the version of the build.
#pragma once

// Whether the command line is the one argument --version.
bool asks_for_version(int argc, char **argv);

// Prints the line; the exit code: 0, or 1 when it could not be written.
int print_version(const char *program);
