// SPDX-License-Identifier: ISC
// What a program wrote to standard output, checked before it exits. A
// report that did not reach its reader (a full disk, a closed pipe, a
// standard output closed at start) makes the run a failure, said on
// standard error, never a success.
#pragma once

// Notes why a write to standard output failed, the first time one does,
// while errno still holds the cause. Cheap: call it after each write.
void dosenv_output_note();

// Flushes standard output; true when everything written reached it: no
// write failed, and standard output was not closed at start
// (dosenv_descriptors.h). Says nothing.
bool dosenv_output_written();

// The last check before the program exits: dosenv_output_written, and when
// that is false, one line on standard error,
//     setview: cannot write the report: No space left on device
bool dosenv_output_finish(const char *program);
