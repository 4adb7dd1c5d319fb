// SPDX-License-Identifier: ISC
// The system's own conversion of the DOS code pages: from the code page of
// a file's text to UTF-8, for showing it at a terminal, and from a typed
// UTF-8 character to code page 437, for the keys. Knows nothing of what
// the text is or where it goes (dosenv_screen_text.h, dosenv_key_decode.h).
#pragma once

#include <cstddef>
#include <cstdint>

// How a piece of text converted.
enum DosenvConversion {
    DOSENV_CONVERTED, // the whole piece, into *written bytes
    DOSENV_CUT,       // the piece ends inside a character: more bytes may make one
    DOSENV_UNDEFINED, // the code page has no character for the bytes (or it does not fit)
};

// Makes the converter from code page code_page to UTF-8 the one in use,
// closing the one before; false, with none in use, when the system has no
// conversion for it.
bool dosenv_code_page_open(std::int16_t code_page);

// Closes the converter in use, if any.
void dosenv_code_page_close();

// Whether a converter is in use.
bool dosenv_code_page_is_open();

// Converts length bytes as one piece, from its start, into out (size
// bytes); the written bytes in *written.
DosenvConversion dosenv_code_page_convert(const char *text, std::size_t length, char *out,
                                          std::size_t size, std::size_t *written);

// The code page 437 byte of one UTF-8 character (length bytes, at most 4);
// false when code page 437 has none for it.
bool dosenv_code_page_437_byte(const unsigned char *utf8, std::size_t length, unsigned char *byte);
