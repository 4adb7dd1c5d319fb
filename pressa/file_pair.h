// SPDX-License-Identifier: ISC
// The files of one pressa or unpressa run: an input that can be read, and an
// output that never looks complete unless the run succeeded, and that no
// other user's link, file or FIFO can catch.
//
// The output's name is followed to the file it names (output_walk.h): its
// directory is opened once, at the start, and everything the run makes,
// renames or removes there is done relative to it, so a directory moved
// meanwhile takes the output with it. The output is written into a new
// temporary file in that directory and renamed onto the name only once the
// last write and the close have succeeded; it then gets the input's
// permission bits and, from a regular file, its access and modification
// times. A symbolic link as the name stays a link: the file it leads to is
// the one replaced. Other outputs are written where they are:
// - a device, a FIFO, and every name that leads through an open descriptor
//   (-, /dev/stdout, /dev/fd/N, /proc/PID/fd/N): written through it, and
//   never truncated, removed or renamed. A descriptor of another process
//   is written through this process's own descriptor of the same open
//   file, keeping its offset and its appending; a regular file that this
//   process does not hold open is refused;
// - an existing file with more than one hard link, in a directory where no
//   file may be made, or on which a rename cannot land (a mount point):
//   truncated and written in place (in the last case from the finished
//   temporary file), and cut to length 0 when the run fails, so that it
//   cannot pass for a stream.
// When a run fails, or a signal ends it, the temporary file is removed, so
// that the output's name keeps the file it had or stays absent.
//
// Refused before anything is written: an output that is the input itself
// (the same name, a hard or a symbolic link to it, a descriptor that leads
// to it); in a sticky directory that others may write (/tmp), a link, file
// or FIFO of another user than the user and the directory's owner; an
// output written in place that more users could read than the input lets.
// Every function that fails leaves the reason in file_error().
#pragma once

#include <sys/stat.h>

// file_error() values of the refusals that have no errno value; each has
// its words in file_refusal_text.
constexpr int FILE_IS_THE_INPUT = -1;
constexpr int FILE_LINK_OF_ANOTHER_USER = -2;
constexpr int FILE_OF_ANOTHER_USER = -3;
constexpr int FILE_MORE_READABLE = -4;
constexpr int FILE_NOT_HELD = -5;
constexpr int FILE_STDOUT_IS_A_TERMINAL = -6;

// The reason (an errno value, or one of the refusals above) for the latest
// failure of this module.
int file_error();

// The words for a refusal above, for the reason line; null for an errno
// value.
const char *file_refusal_text(int error);

// Adds the removal of an unfinished output (the temporary file removed, an
// output written in place cut to length 0) to what the platform layer's one
// handler does before a signal ends the program (dosenv_signals.h). SIGXFSZ
// is ignored, so that a file-size limit shows as a failed write.
void guard_run_against_signals();

// Opens the input read-only, or, for "-", takes standard input; -1 when it
// cannot be opened. A directory counts as a file that cannot be opened.
int open_input_file(const char *name, struct stat *info);

// Whether the output named so goes to standard output, as far as can be
// told before anything is opened: "-", or a name that leads to the file of
// descriptor 1 (/dev/stdout). output_is_standard_output() says it for sure
// once the output is prepared.
bool output_name_is_standard_output(const char *name);

// Decides where the output of a run on the input described by input_info
// goes, without creating or changing any file; false when it is refused.
// The output's permission bits will be the input's (without set-user-ID,
// set-group-ID and sticky bits), or 0666 less the umask when the input is
// not a regular file. "-" is standard output.
bool output_prepare(const char *name, const struct stat *input_info);

// Whether the prepared output is standard output: the same open file as
// descriptor 1.
bool output_is_standard_output();

// Refuses the prepared output (file_error() is then why), closing what was
// opened for it; always false.
bool output_refuse(int error);

// Creates the output that output_prepare chose and returns the descriptor to
// write it through; -1 when it cannot be made (a full disk, a quota) or is
// refused, with every existing file left as it was.
int output_create();

// Ends a run that succeeded: closes the output and gives it its name. false
// when the close, the rename or the write in place failed, or when the
// write in place is refused (file_error() < 0); nothing is then left at the
// name that was not there before (as for output_abandon).
bool output_commit();

// Ends a run that failed: removes the temporary file, or cuts an output
// written in place to length 0, and closes it.
void output_abandon();
