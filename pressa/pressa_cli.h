// SPDX-License-Identifier: ISC
// PRESSA's command line: pressa INPUT OUTPUT compresses INPUT into OUTPUT
// ("-" for standard input or output); never onto a terminal.
//
// Exit codes: 0 done; 1 usage; 2 the input cannot be opened; 3 the output
// cannot be opened (or is refused); 4 reading the input or writing the
// output failed. Messages go to standard output (to standard error when
// the output is standard output); when standard error is a terminal, a line
// there says why a file could not be used. `pressa --version` alone prints
// the build's version, `pressa --help` its usage.
#pragma once

int pressa_main(int argc, char **argv);
