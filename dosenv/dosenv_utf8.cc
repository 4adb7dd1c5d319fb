// SPDX-License-Identifier: ISC
#include "dosenv_utf8.h"

// Decodes and encodes one UTF-8 character at a time and classifies control characters. The decoder
// reads s[0] before checking left, so left must be at least 1; on 0, *code_point stays unwritten.
std::size_t dosenv_utf8_sequence(const unsigned char *s, std::size_t left, char32_t *code_point) {
    unsigned c = s[0];
    std::size_t length;
    char32_t value;
    if (c < 0x80) {
        *code_point = c;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms of values below 0x80, so two-byte results need
    // no range check below.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        // E5 A0 B1 gives 0x5, 0x160, then 0x5831.
        value = value << 6 | (s[i] & 0x3F);
    }
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
        return 0;
    *code_point = value;
    return length;
}

// c must be below 0x10000, since three bytes are the longest form; no terminator is written.
std::size_t dosenv_utf8_encode(char32_t c, char *out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// DEL directly precedes the C1 controls, so one range covers both.
bool dosenv_is_control_character(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}
