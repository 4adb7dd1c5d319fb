// SPDX-License-Identifier: ISC
// Why a run failed, said at a terminal. A failure's fixed message goes to
// standard output as it always did; when standard error is a terminal, one
// line follows there in the form of the system's own tools,
//     setview: nope.ini: No such file or directory
// and when it is not (a pipe, a log), nothing is added, so that scripts see
// exactly the messages they always saw.
//
// The line is built in static storage, piece by piece; a line too long for
// it is cut and ends in "...". Names from outside (files, directories from
// the environment) are shown, never obeyed, as dosenv_shown_name.h shows
// them at a terminal: each control character in them shows as "?".
#pragma once

// An open failure that has no errno value: the name is a pipe or a device,
// where only a regular file will do.
constexpr int DOSENV_NOT_A_FILE = -1;

// Whether a reason is told: standard error is a terminal.
bool dosenv_reason_wanted();

// Starts the line: "program: ".
void dosenv_reason_begin(const char *program);
// Starts the line about a file: "program: name: ", the name shown as
// dosenv_reason_add_name shows it.
void dosenv_reason_begin_file(const char *program, const char *name);
// Adds the program's own text.
void dosenv_reason_add(const char *text);
// Adds a name from outside, its control characters as "?".
void dosenv_reason_add_name(const char *name);
// Adds the system's words for an errno value (or DOSENV_NOT_A_FILE).
void dosenv_reason_add_error(int error);
void dosenv_reason_add_number(long number);

// Writes the line, with its line end, to standard error when that is a
// terminal. output_line_open: the message just written to standard output
// does not end its line; when standard output is a terminal too, the reason
// then starts on a row of its own.
void dosenv_reason_tell(bool output_line_open);
