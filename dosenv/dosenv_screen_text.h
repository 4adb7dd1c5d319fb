// SPDX-License-Identifier: ISC
// Text from files (configuration fields, report lines, catalogue texts) on
// its way to standard output. Such text is in a DOS code page, and it is
// data: at a terminal, not one byte of it may act as a control.
//
// - Not a terminal (a pipe, a file): every byte passes as it is, so the
//   exact report stays exact.
// - A terminal whose locale's character set is UTF-8: bytes 0x80 to 0xFF
//   are shown as their characters in the code page (dosenv_code_page.h), and
//   each control byte (0x00 to 0x1F but the tab, and 0x7F) as the glyph the
//   DOS screen showed for it: ☺ for 0x01, ← for 0x1B, ⌂ for 0x7F, a blank
//   for 0x00. What the terminal gets is text it can show: a character whose
//   conversion is itself a control (U+0080 to U+009F from an ISO-8859 page,
//   say), a bidirectional formatting character (LRM and RLM, the
//   embeddings, overrides and isolates), which would reorder the text
//   around it, and a byte that the code page leaves undefined all show as
//   "?". Combining marks are text and stay.
// - Any other terminal: each control byte, and each of 0x80 to 0x9F, shows
//   as "?"; the others pass as they are.
// Each shown control takes one column, as the byte did on the DOS screen. A
// line's own end (CR LF, or LF alone) stays a line end; a CR anywhere else
// is shown like any other control.
//
// Nothing here allocates or prints. The one converter is kept until another
// code page replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum ScreenTextMode {
    SCREEN_TEXT_AS_IS,          // standard output is no terminal
    SCREEN_TEXT_PLAIN_TERMINAL, // a terminal of another character set (the C locale)
    SCREEN_TEXT_UTF8_TERMINAL,  // a terminal in UTF-8
};

// Shown text needs at most this many bytes for each byte of the text, and
// one for the terminator.
constexpr std::size_t SCREEN_TEXT_BYTES_PER_BYTE = 4;

// How a terminal shows text in the locale's character set: UTF-8 or not.
// The locale is consulted only for this answer: the program goes on in the
// C locale.
ScreenTextMode dosenv_terminal_text_mode();
// What the stream is, for text: no terminal, or a terminal and the
// locale's character set.
ScreenTextMode dosenv_stream_text_mode(std::FILE *stream);
// The same for standard output.
ScreenTextMode dosenv_output_text_mode();

// Sets how dosenv_text_shown shows text (SCREEN_TEXT_AS_IS at start).
void dosenv_text_set_mode(ScreenTextMode mode);
ScreenTextMode dosenv_text_mode();

// Converts from now on from the code page that the system knows as
// CP<code_page>, or from 437 when it knows no such page, or one whose lower
// half is not ASCII (the EBCDIC pages). Returns the code page in use, 0
// when the system can convert from neither.
std::int16_t dosenv_text_code_page(std::int16_t code_page);

// The length bytes of text in UTF-8, terminated, in out (size bytes, at
// least SCREEN_TEXT_BYTES_PER_BYTE * length + 1 suffices for the DOS pages):
// bytes below 0x80 as they are, the others as their characters in the code
// page in use. A byte that the page leaves undefined, or every byte from
// 0x80 up when no code page is in use, becomes U+FFFD, and *undefined (when
// given) then tells so. The length of the result, or -1 (out empty) when it
// does not fit.
long dosenv_text_to_utf8(const char *text, std::size_t length, char *out, std::size_t size,
                         bool *undefined);

// What kind of text dosenv_text_shown gets.
constexpr unsigned SCREEN_TEXT_FIELD = 0;        // a text field: no line end in it
constexpr unsigned SCREEN_TEXT_LINE = 1;         // a line: a last LF or CR LF is its end
constexpr unsigned SCREEN_TEXT_CR_BEFORE_LF = 2; // with LINE: a last CR is the first
                                                 // half of a CR LF that the next piece ends

// The length bytes of text as they are to be shown in the current mode,
// terminated, in out (size bytes; SCREEN_TEXT_BYTES_PER_BYTE * length + 1
// always suffice). When the converted text does not fit, controls and
// bytes 0x80 to 0x9F (at a UTF-8 terminal, every byte from 0x80 up) show
// as "?" and the others as they are; when not even that fits, the text is
// cut.
void dosenv_text_shown(const char *text, std::size_t length, unsigned kind, char *out,
                       std::size_t size);
