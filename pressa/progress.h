// SPDX-License-Identifier: ISC
// One progress line on standard error for long runs of pressa and unpressa.
//
// Nothing is shown unless standard error is a terminal and the run has
// lasted more than a second; then the line (bytes done, the share of the
// input when its size is known, the ratio so far, the rate) is redrawn a few
// times a second, cut to the terminal's width so that it never wraps, and
// erased by progress_end, or when a signal ends the run (progress_start adds
// progress_erase to the platform layer's cleanup, dosenv_signals.h).
// Scripts, pipes and logs see nothing.
#pragma once

#include <cstdint>

// Starts timing a run. total_bytes is the input's size, or -1 when unknown.
// shown: the line may be drawn (false when the data itself goes to the
// terminal).
void progress_start(const char *program, int64_t total_bytes, bool shown);

// Reports the bytes read and written so far; cheap enough for every block.
void progress_update(int64_t bytes_in, int64_t bytes_out);

// Erases the line, if one was drawn.
void progress_end();

// The same, safe to call from a signal handler.
void progress_erase();
