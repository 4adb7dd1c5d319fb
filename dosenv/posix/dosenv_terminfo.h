// SPDX-License-Identifier: ISC
// The terminal's description from terminfo, for TERM: the sequences that
// its keys send and that control it. A terminal without a description
// (TERM unset or unknown), or whose description has no way to clear the
// screen (TERM=dumb: an editor's shell buffer, a serial console), is sent
// no sequence at all: a program asks dosenv_terminfo_controllable first.
//
// Apart from the rest of the layer, in a library of its own, so that only
// the programs that use it load the terminal library.
#pragma once

#include <cstddef>

// Reads the description for the terminal on fd, once; again (for another
// terminal) when again is set. False when there is none.
bool dosenv_terminfo_load(int fd, bool again = false);

// A string capability by its terminfo name ("clear", "smkx", "kf1"), or
// null when the terminal has none or no description was loaded.
const char *dosenv_terminfo_string(const char *name);

// Whether the terminal can be sent sequences: its description has a clear
// operation.
bool dosenv_terminfo_controllable();

// The capability with its padding worked out, and with the number for its
// one parameter when it takes one (a column), terminated in out (size
// bytes, cut to fit): for writing later, also from a signal handler. Empty
// when the terminal has no such capability. The length written.
std::size_t dosenv_terminfo_render(const char *name, char *out, std::size_t size);
std::size_t dosenv_terminfo_render_with(const char *name, int parameter, char *out,
                                        std::size_t size);
