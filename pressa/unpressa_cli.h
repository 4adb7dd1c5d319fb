// SPDX-License-Identifier: ISC
// unpressa's command line: unpressa INPUT OUTPUT restores the file that
// pressa compressed into INPUT ("-" for standard input or output).
//
// Exit codes: 0 done; 1 usage; 2 the input cannot be opened; 3 the output
// cannot be opened (or is refused); 4 reading the input or writing the
// output failed; 5 the input is not a valid compressed stream (nothing of
// the output is then left). Messages go to standard output (to standard
// error when the output is standard output); when standard error is a
// terminal, a line there says why a file could not be used.
// `unpressa --version` alone prints the build's version, `unpressa --help`
// its usage.
#pragma once

int unpressa_main(int argc, char **argv);
