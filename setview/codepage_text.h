// SPDX-License-Identifier: ISC
// The text fields of the configuration files are in the DOS code page that
// the file's CodePage names, and they are data. At a terminal they are shown
// so that no byte of theirs acts on it: in UTF-8, converted from the code
// page, with each control byte as the glyph the DOS screen showed for it;
// at a terminal of another character set with each control byte as "?".
// Everywhere else (a pipe, a file) they pass unchanged, byte for byte. The
// work is done by the platform layer's screen text (dosenv_screen_text.h),
// which also converts a text to UTF-8 for any other use.
#pragma once

#include "dosenv_screen_text.h"

#include <cstddef>
#include <cstdint>

// Shown text needs at most this many bytes for each byte of the field.
constexpr std::size_t UTF8_BYTES_PER_CHARACTER = SCREEN_TEXT_BYTES_PER_BYTE;

// What standard output is, for the text fields: no terminal, or a terminal
// and its character set.
ScreenTextMode OutputTextMode();

// From now on ShowableText shows text as the mode asks; at a UTF-8 terminal
// converted from the code page that iconv knows as CP<code_page>, or from
// 437 when it knows none such, or one whose ASCII half is not ASCII.
// Returns the code page converted from, 0 when there is no conversion (not
// a UTF-8 terminal, or iconv cannot convert even from 437).
std::int16_t UseTextCodePage(std::int16_t code_page, ScreenTextMode mode);

// The length bytes of text as they are to be shown, terminated, in out
// (size bytes, at least UTF8_BYTES_PER_CHARACTER * length + 1).
void ShowableText(const char *text, std::size_t length, char *out, std::size_t size);

// Converted text from CodePageTextToUtf8 needs at most this many bytes for
// each byte of the field.
constexpr std::size_t UTF8_BYTES_PER_BYTE_MAX = 16;

// The length bytes of text, read in the code page that iconv knows as
// CP<code_page> (437 when it knows none such, or one whose ASCII half is not
// ASCII), as UTF-8 in out (size bytes, terminated), whatever the output is
// (for the JSON document). Bytes below 0x80 pass as they are; each byte
// that the code page leaves undefined, or that iconv cannot convert at all,
// becomes U+FFFD, and *undefined then tells so. The length of the result,
// or -1 (out empty) when it does not fit: size of UTF8_BYTES_PER_BYTE_MAX *
// length + 1 always does. It shares the one converter with ShowableText:
// a run uses either.
long CodePageTextToUtf8(std::int16_t code_page, const char *text, std::size_t length, char *out,
                        std::size_t size, bool *undefined);
