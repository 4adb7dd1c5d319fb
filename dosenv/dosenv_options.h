// SPDX-License-Identifier: ISC
// The options that every program answers alike, when one stands alone on
// the command line:
//     --version  one line, "pressa (brimstar-lan-tools) 1.0.0": the program,
//                the package and the version of the build
//     --help     the program's usage text, for a program that has one,
//                followed by the line that says where its manual page is:
//                "The manual page: pressa(1), at /usr/share/man/man1/pressa.1.gz"
//                (the build's own man page directory)
// With other arguments beside it, such a word means what it always meant to
// the program (a file name, an unknown argument), and so does --help to a
// program without a usage text.
#pragma once

// When the command line is one standard option alone, writes its answer to
// standard output and returns true: the program then ends as its last check
// of standard output says (dosenv_output.h). Otherwise false, with nothing
// written. usage: the text --help writes before the manual page's line (its
// synopsis, then a line for each operand and option), or null for none.
bool dosenv_answer_standard_option(int argc, char **argv, const char *program, const char *usage);
