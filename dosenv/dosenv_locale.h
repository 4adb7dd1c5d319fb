// SPDX-License-Identifier: ISC
// The user's locale, as far as it decides how a terminal shows text: its
// character set, and how many columns each of its characters takes. The
// programs themselves run in the C locale; only these answers come from
// the user's.
#pragma once

#include <cstddef>

// Whether the character set of the user's locale is UTF-8.
bool dosenv_locale_is_utf8();

// The character that starts text (left bytes there, at least one) in the
// user's locale: the number of bytes it takes, its code point, and the
// columns a terminal gives it (-1 for one it cannot show). 0 when the bytes
// are no character there.
std::size_t dosenv_locale_character(const char *text, std::size_t left, char32_t *code_point,
                                    int *columns);
