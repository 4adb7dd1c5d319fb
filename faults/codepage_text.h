// SPDX-License-Identifier: ISC
// The report's lines and the catalogue's texts are in DOS code page 437, and
// they are data. At a terminal they are shown so that no byte of theirs acts
// on it: in UTF-8, converted from code page 437, with each control byte as
// the glyph the DOS screen showed for it; at a terminal of another
// character set with each control byte as "?". Everywhere else (a pipe, a
// file) they pass unchanged, byte for byte. The platform layer's screen text
// (dosenv_screen_text.h) does the work. Rows are still counted by the
// text's own bytes: every control shown takes one column, as it did.
#pragma once

#include "dosenv_screen_text.h"

#include <cstddef>

// Texts of fewer bytes than this are always shown whole; longer ones, at a
// terminal, are cut.
constexpr std::size_t CP_TEXT_MAX = 200;

// What standard output is, for FAULTS' texts: no terminal, or a terminal and
// its character set.
ScreenTextMode cp_output_mode();

// Shows texts from now on as the mode asks. Returns whether they are
// converted from code page 437: false when the mode asks for none, or iconv
// cannot convert from it.
bool cp_use(ScreenTextMode mode);

// The text (up to its zero byte) as it is to be shown: the text itself when
// it passes unchanged, else its shown form in a buffer that the next call
// overwrites.
const char *cp_shown(const char *text);

// The same for a report line, whose line end (CR LF or LF) stays. A line
// longer than one read ends a piece early; cr_before_lf says that the piece
// ends in the CR of a CR LF whose LF begins the next piece.
const char *cp_shown_line(const char *line, bool cr_before_lf);
