// SPDX-License-Identifier: ISC
// The text fields of the configuration files are in the DOS code page that
// the file's CodePage names. On a terminal whose locale is UTF-8 they are
// shown converted to UTF-8 through iconv; everywhere else (a pipe, a file,
// another locale) they pass unchanged, byte for byte.
//
// Only bytes 0x80 to 0xFF are converted: ASCII and control bytes always pass
// as they are. A byte that the code page does not define, and a text whose
// converted form does not fit, stay as they were. Nothing here allocates,
// prints or fails; the iconv converters are opened once for the run and
// kept in static storage.
#pragma once

#include <cstddef>
#include <cstdint>

// Converted text needs at most this many bytes for each byte of the field.
constexpr std::size_t UTF8_BYTES_PER_CHARACTER = 4;

// True when standard output is a terminal and the locale's character set is
// UTF-8. The locale is consulted only for this answer: the program goes on
// in the C locale.
bool OutputTakesUtf8();

// From now on ShowableText converts from the code page that iconv knows as
// CP<code_page>, or from 437 when it knows none such, or one whose ASCII
// half is not ASCII; with convert false it copies. Returns the code page in
// use, 0 when copying (also when iconv cannot convert even from 437).
std::int16_t UseTextCodePage(std::int16_t code_page, bool convert);

// The length bytes of text as they are to be shown, terminated, in out (size
// bytes, at least length + 1): converted when the conversion is on and its
// result fits, else copied.
void ShowableText(const char *text, std::size_t length, char *out, std::size_t size);

// Converted text from CodePageTextToUtf8 needs at most this many bytes for
// each byte of the field.
constexpr std::size_t UTF8_BYTES_PER_BYTE_MAX = 16;

// The length bytes of text, read in the code page that iconv knows as
// CP<code_page> (437 when it knows none such, or one whose ASCII half is not
// ASCII), as UTF-8 in out (size bytes, terminated), whatever the output is
// and whatever UseTextCodePage chose. Bytes below 0x80 pass as they are;
// each byte that the code page leaves undefined, or that iconv cannot
// convert at all, becomes U+FFFD, and *undefined then tells so. The length
// of the result, or -1 (out empty) when it does not fit: size of
// UTF8_BYTES_PER_BYTE_MAX * length + 1 always does. Keeps a converter of
// its own, for the code page asked for last.
long CodePageTextToUtf8(std::int16_t code_page, const char *text, std::size_t length, char *out,
                        std::size_t size, bool *undefined);
