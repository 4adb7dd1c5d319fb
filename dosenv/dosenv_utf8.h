// SPDX-License-Identifier: ISC
// UTF-8, as the layer reads and writes it: one sequence at a time, and the
// characters that a terminal would obey rather than show.
#pragma once

#include <cstddef>

// The most bytes a UTF-8 sequence takes.
constexpr std::size_t UTF8_SEQUENCE_MAX = 4;

// The length of the UTF-8 sequence that starts s (left bytes there, at least
// one), and its code point; 0 when the bytes are no such sequence (a stray
// continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF, a cut sequence).
std::size_t dosenv_utf8_sequence(const unsigned char *s, std::size_t left, char32_t *code_point);

// Writes the code point (below U+10000) as UTF-8 into out (room for three
// bytes); the number of bytes written.
std::size_t dosenv_utf8_encode(char32_t code_point, char *out);

// A control that a terminal obeys: C0 (tab, CR and LF among them), DEL, or
// C1 (U+0080 to U+009F).
bool dosenv_is_control_character(char32_t code_point);
