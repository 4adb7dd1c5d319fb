// SPDX-License-Identifier: ISC
// What the command lines of pressa and unpressa share. A run names two
// files, the input and the output ("-" is standard input as the input and
// standard output as the output): it opens the input, decides where the
// output goes (dosenv_file_pair.h), reads the input block by block with the
// progress line (progress.h), and ends with an exit code. A failure prints
// its fixed message, with the file's name as typed, on standard output, or
// on standard error when the output goes to standard output, so that
// nothing but data reaches it; when standard error is a terminal one line
// there says why, in the form of the system's own tools:
//     pressa: secret: Permission denied
//
// Exit codes of both: 0 done; 1 usage; 2 the input cannot be opened; 3 the
// output cannot be opened (or is refused); 4 reading the input or writing
// the output failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int CLI_EXIT_USAGE = 1;
constexpr int CLI_EXIT_INPUT = 2;
constexpr int CLI_EXIT_OUTPUT = 3;
constexpr int CLI_EXIT_READ_WRITE = 4;

// cli_start's answer when the run goes on.
constexpr int CLI_GO_ON = -1;

// Starts a run of program (its name in reasons): answers --version alone,
// and --help alone with help (help_text.h); prints usage_line and gives 1
// unless exactly two files are named; guards the run against signals; opens
// the input (2 when it cannot be opened) and decides where the output goes,
// without creating it (3 when it is refused). stream_output: the output is
// a compressed stream, which is never written onto a terminal as standard
// output. CLI_GO_ON when the run goes on, else the exit code.
int cli_start(int argc, char **argv, const char *program, const char *usage_line, const char *help,
              bool stream_output);

// The input's name as typed, for the program's own messages.
const char *cli_input_name();

// Takes one block of the input; false stops the reading (the taker's own
// failure, which it keeps).
using CliTakeBlock = bool (*)(const unsigned char *block, std::size_t count);
// The bytes of output so far, for the progress line.
using CliBytesOut = std::int64_t (*)();

// Hands the input to take block by block, to its end or until take returns
// false, with the progress line shown meanwhile; then erases the line and
// closes the input. false when a read failed (cli_read_failed says so).
bool cli_read_input(CliTakeBlock take, CliBytesOut bytes_out);

// Each prints its message, tells the reason (an errno value, or a refusal
// of dosenv_file_pair.h) at a terminal, closes the input if it is still open
// and returns the exit code.
int cli_output_failed(int error); // "Unable to open file <OUTPUT> for output.", 3
int cli_read_failed();            // "Unable to read file <INPUT>.", 4, the read's own reason
int cli_write_failed(int error);  // "Unable to write file <OUTPUT>.", 4
// After dosenv_pair_commit_output failed: the output message (3) for a refusal, else
// the write message (4).
int cli_commit_failed(int error);

// Where the program's own messages go: standard output, or standard error
// when the output goes to standard output.
std::FILE *cli_messages();
