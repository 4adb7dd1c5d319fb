// SPDX-License-Identifier: ISC
// The report's lines and the catalogue's texts are in DOS code page 437. On
// a terminal whose locale is UTF-8 they are shown converted to UTF-8 through
// iconv; everywhere else (a pipe, a file, another locale) they pass
// unchanged, byte for byte. Rows are still counted by the text's own bytes.
//
// Only bytes 0x80 to 0xFF are converted: ASCII and control bytes always pass
// as they are. Nothing here allocates or prints; the one iconv converter is
// opened once and kept in static storage, and a conversion that fails shows
// the text as it is.
#pragma once

#include <cstddef>

// Texts of fewer bytes than this always fit converted.
constexpr std::size_t CP_TEXT_MAX = 200;

// True when standard output is a terminal and the locale's character set is
// UTF-8. The locale is consulted only for this answer: FAULTS goes on in
// the C locale.
bool cp_output_takes_utf8();

// Turns the conversion on or off. Returns whether it is on: false when it
// was asked for but iconv cannot convert from code page 437.
bool cp_convert(bool on);

// The text (up to its zero byte) as it is to be shown: the text itself when
// the conversion is off or fails, else its UTF-8 form in a buffer that the
// next call overwrites.
const char *cp_shown(const char *text);
