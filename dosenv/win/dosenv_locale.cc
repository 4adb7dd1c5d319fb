// SPDX-License-Identifier: ISC
#include "dosenv_locale.h"

#include "dosenv_utf8.h"

#include <windows.h>

// The console takes its text as UTF-16 (the layer writes UTF-8 there as
// such), so whatever the code pages are set to, it shows every character:
// for the layer, its character set is UTF-8.
bool dosenv_locale_is_utf8() {
    return true;
}

namespace {

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// The columns that the console gives a character, from the system's own
// classification: none for a combining mark, two for a full-width one (the
// East Asian scripts), one for the rest.
int columns_of(char32_t code_point) {
    if (dosenv_is_control_character(code_point))
        return -1;
    if (code_point == 0x200B || in(code_point, 0x1160, 0x11FF))
        return 0; // a zero-width space, Hangul's medial vowels and final consonants
    if (in(code_point, 0x1100, 0x115F) || in(code_point, 0xAC00, 0xD7A3) ||
        in(code_point, 0x20000, 0x3FFFD))
        return 2; // Hangul's initial consonants and syllables, the CJK extensions
    if (code_point >= 0x10000)
        return 1;
    wchar_t unit = static_cast<wchar_t>(code_point);
    WORD kind = 0;
    if (!GetStringTypeW(CT_CTYPE3, &unit, 1, &kind))
        return 1;
    if ((kind & C3_NONSPACING) != 0 && (kind & C3_ALPHA) == 0)
        return 0;
    if ((kind & C3_HALFWIDTH) != 0)
        return 1;
    if ((kind & (C3_FULLWIDTH | C3_IDEOGRAPH | C3_HIRAGANA | C3_KATAKANA)) != 0)
        return 2;
    return 1;
}

} // namespace

std::size_t dosenv_locale_character(const char *text, std::size_t left, char32_t *code_point,
                                    int *columns) {
    std::size_t taken =
        dosenv_utf8_sequence(reinterpret_cast<const unsigned char *>(text), left, code_point);
    if (taken > 0)
        *columns = columns_of(*code_point);
    return taken;
}
