// SPDX-License-Identifier: ISC
// The files of one pressa or unpressa run: an input that can be read, and an
// output that never looks complete unless the run succeeded.
//
// The output is written beside its name, into a new temporary file in the
// same directory, and renamed onto the name only once the last write and the
// close have succeeded. A symbolic link as the name stays a link: the file it
// leads to is the one replaced, and the temporary file goes beside that file.
// Two kinds of output are written where they are instead:
// - a device, a FIFO, and every name that leads through an open descriptor
//   (/dev/stdout, /dev/fd/N, /proc/self/fd/N): written through it, and never
//   truncated, removed or renamed;
// - an existing file with more than one hard link, or in a directory where
//   no file may be created: truncated and written in place, and cut to
//   length 0 when the run fails, so that it cannot pass for a stream.
// When a run fails, or a signal ends it, the temporary file is removed, so
// that the output's name keeps the file it had or stays absent.
//
// The output is never the input: the same name, a hard or a symbolic link to
// it, or a descriptor that leads to it is refused before anything is written.
// Every function that fails leaves the system's reason in file_error().
#pragma once

#include <sys/stat.h>

// file_error() after a refusal of an output that is the input itself.
constexpr int FILE_IS_THE_INPUT = -1;

// The system's reason (an errno value) for the latest failure of this module,
// or FILE_IS_THE_INPUT.
int file_error();

// Adds the removal of an unfinished output (the temporary file removed, an
// output written in place cut to length 0) to what the platform layer's one
// handler does before a signal ends the program (dosenv_signals.h). SIGXFSZ
// is ignored, so that a file-size limit shows as a failed write.
void guard_run_against_signals();

// Opens the input read-only; -1 when it cannot be opened. A directory counts
// as a file that cannot be opened.
int open_input_file(const char *name, struct stat *info);

// Decides where the output of a run on the input described by input_info
// goes, without creating or changing any file; false when it is refused (the
// output is the input, its directory does not exist, an existing output
// cannot be opened for writing). The output's permission bits will be the
// input's (without set-user-ID, set-group-ID and sticky bits), or 0666 less
// the umask when the input is not a regular file.
bool output_prepare(const char *name, const struct stat *input_info);

// Creates the output that output_prepare chose and returns the descriptor to
// write it through; -1 when it cannot be made (a full disk, a quota), with
// every existing file left as it was.
int output_create();

// Ends a run that succeeded: closes the output and gives it its name. false
// when the close or the rename failed; nothing is then left at the name that
// was not there before (as for output_abandon).
bool output_commit();

// Ends a run that failed: removes the temporary file, or cuts an output
// written in place to length 0, and closes it.
void output_abandon();
