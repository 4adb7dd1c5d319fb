// SPDX-License-Identifier: ISC
// The files of a run that reads one file from start to end and writes
// another (pressa's and unpressa's): an input that can be read, and an
// output that never looks complete unless the run succeeded, and that no
// other user's link, file or FIFO can catch.
//
// The output's name is followed to the file it names: its directory is
// opened once, at the start, and everything the run makes, renames or
// removes there is done relative to it, so a directory moved meanwhile
// takes the output with it. The output is written into a new temporary
// file in that directory and renamed onto the name only once the last
// write and the close have succeeded; it then gets the input's permission
// bits and, from a regular file, its access and modification times. A
// symbolic link as the name stays a link: the file it leads to is the one
// replaced. Other outputs are written where they are:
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
//
// Every function that fails leaves the reason in dosenv_pair_error(): an
// errno value, or one of the refusals below.
#pragma once

#include <cstddef>
#include <cstdint>

// The refusals that have no errno value; each has its words in
// dosenv_pair_refusal_text. A program's own refusals take the numbers below
// DOSENV_PAIR_LAST_REFUSAL.
constexpr int DOSENV_PAIR_IS_THE_INPUT = -1;
constexpr int DOSENV_PAIR_LINK_OF_ANOTHER_USER = -2;
constexpr int DOSENV_PAIR_OF_ANOTHER_USER = -3;
constexpr int DOSENV_PAIR_MORE_READABLE = -4;
constexpr int DOSENV_PAIR_NOT_HELD = -5;
constexpr int DOSENV_PAIR_LAST_REFUSAL = DOSENV_PAIR_NOT_HELD;

// The reason for the latest failure of this module.
int dosenv_pair_error();

// The words for a refusal above, for the reason line; null for an errno
// value or a program's own refusal.
const char *dosenv_pair_refusal_text(int error);

// Adds the removal of an unfinished output (the temporary file removed, an
// output written in place cut to length 0) to what the layer's one handler
// does before a signal ends the program (dosenv_signals.h). A limit on the
// size of files shows as a failed write, never as a signal.
void dosenv_pair_guard_run();

// Opens the input read-only, or, for "-", takes standard input; false when
// it cannot be opened. A directory counts as a file that cannot be opened.
bool dosenv_pair_open_input(const char *name);

// The size of the input when it is a regular file, else -1.
std::int64_t dosenv_pair_input_size();

// Reads the next block of the input, up to size bytes: the count, 0 at its
// end, -1 when the read failed, with the reason (an errno value) in errno.
long dosenv_pair_read(void *buffer, std::size_t size);

// Closes the input, if it is open.
void dosenv_pair_close_input();

// Whether the output named so goes to standard output, as far as can be
// told before anything is opened: "-", or a name that leads to the file of
// standard output (/dev/stdout). dosenv_pair_output_is_standard_output()
// says it for sure once the output is prepared.
bool dosenv_pair_names_standard_output(const char *name);

// Decides where the output of a run on the open input goes, without
// creating or changing any file; false when it is refused. The output's
// permission bits will be the input's (without set-user-ID, set-group-ID
// and sticky bits), or 0666 less the umask when the input is not a regular
// file. "-" is standard output.
bool dosenv_pair_prepare_output(const char *name);

// Whether the prepared output is standard output: the same open file.
bool dosenv_pair_output_is_standard_output();

// Refuses the prepared output for the reason given (dosenv_pair_error() is
// then that), closing what was opened for it; always false.
bool dosenv_pair_refuse_output(int error);

// Creates the output that dosenv_pair_prepare_output chose, for
// dosenv_pair_write; false when it cannot be made (a full disk, a quota) or
// is refused, with every existing file left as it was.
bool dosenv_pair_create_output();

// Writes the whole block to the created output; false when a write failed,
// with the reason (an errno value) in errno.
bool dosenv_pair_write(const void *bytes, std::size_t count);

// Ends a run that succeeded: closes the output and gives it its name. false
// when the close, the rename or the write in place failed, or when the
// write in place is refused (dosenv_pair_error() < 0); nothing is then left
// at the name that was not there before (as for dosenv_pair_abandon_output).
bool dosenv_pair_commit_output();

// Ends a run that failed: removes the temporary file, or cuts an output
// written in place to length 0, and closes it.
void dosenv_pair_abandon_output();
