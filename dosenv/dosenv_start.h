// SPDX-License-Identifier: ISC
// Where a program starts. The layer has the system's entry point (main on
// POSIX; on Windows wmain, whose wide arguments are the names exactly as
// typed, whatever the code pages) and calls the program's own start, which
// the program's NAME_main.cc defines, with the arguments in UTF-8 as the
// rest of the layer takes them. The argument vector stays in place for the
// whole run.
#pragma once

// The program's start: what main would be. Its result is the exit status.
int dosenv_program_start(int argc, char **argv);
