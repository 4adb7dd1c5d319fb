// SPDX-License-Identifier: ISC
#include "dosenv_code_page.h"

#include "dosenv_code_page_table.h"
#include "dosenv_utf8.h"
#include "dosenv_win.h"

// The system converts; where it and the Linux build both define a byte,
// the text is the Linux build's (the table of its conversion), so that a
// report or a document is the same on both; a byte that either leaves
// undefined is undefined. A page that the table has and the system lacks
// is converted by the table alone; a page of double-byte characters by the
// system alone.

namespace {

UINT system_page = 0;                           // the system's conversion in use, 0 for none
const DosenvCodePageTable *table = nullptr;     // the Linux build's, null for none
const DosenvCodePageTable *table_437 = nullptr; // for the keys
bool page_open = false;

const DosenvCodePageTable *table_of(std::int16_t code_page) {
    for (std::size_t i = 0; i < DOSENV_CODE_PAGE_TABLE_COUNT; ++i)
        if (DOSENV_CODE_PAGE_TABLES[i].code_page == code_page)
            return &DOSENV_CODE_PAGE_TABLES[i];
    return nullptr;
}

// What the system makes of one character's bytes: its UTF-16 units, or
// none. Windows gives a byte that its page leaves undefined a character of
// the private use area, or U+FFFD: undefined here.
int system_units(const char *bytes, int length, wchar_t *wide, int room) {
    int units = MultiByteToWideChar(system_page, MB_ERR_INVALID_CHARS, bytes, length, wide, room);
    for (int i = 0; i < units; ++i)
        if ((wide[i] >= 0xE000 && wide[i] <= 0xF8FF) || wide[i] == 0xFFFD)
            return 0;
    return units;
}

// The text by the table, each byte whole: gated by the system's own
// conversion when there is one.
DosenvConversion convert_by_table(const char *text, std::size_t length, char *out, std::size_t size,
                                  std::size_t *written) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        char32_t character = byte < 0x80 ? byte : table->upper_half[byte - 0x80];
        wchar_t wide[4];
        if (character == 0 && byte != 0)
            return DOSENV_UNDEFINED;
        if (byte >= 0x80 && system_page != 0 && system_units(text + i, 1, wide, 4) == 0)
            return DOSENV_UNDEFINED;
        char bytes[UTF8_SEQUENCE_MAX];
        std::size_t n = dosenv_utf8_encode(character, bytes);
        if (used + n > size)
            return DOSENV_UNDEFINED;
        for (std::size_t k = 0; k < n; ++k)
            out[used++] = bytes[k];
    }
    *written = used;
    return DOSENV_CONVERTED;
}

// The text by the system alone, for a page of double-byte characters.
DosenvConversion convert_by_system(const char *text, std::size_t length, char *out,
                                   std::size_t size, std::size_t *written) {
    static wchar_t wide[4096];
    if (length > sizeof wide / sizeof wide[0])
        return DOSENV_UNDEFINED;
    int units =
        length == 0 ? 0 : system_units(text, static_cast<int>(length), wide, sizeof wide / 2);
    if (units == 0 && length > 0) {
        // A lead byte alone: its character needs the next byte.
        auto last = static_cast<BYTE>(text[length - 1]);
        bool lead = IsDBCSLeadByteEx(system_page, last) &&
                    (length == 1 || !IsDBCSLeadByteEx(system_page, static_cast<BYTE>(text[0])));
        return lead ? DOSENV_CUT : DOSENV_UNDEFINED;
    }
    long bytes = dosenv_win_utf8(wide, static_cast<std::size_t>(units), out, size + 1);
    if (bytes < 0)
        return DOSENV_UNDEFINED;
    *written = static_cast<std::size_t>(bytes);
    return DOSENV_CONVERTED;
}

} // namespace

bool dosenv_code_page_open(std::int16_t code_page) {
    dosenv_code_page_close();
    table = table_of(code_page);
    CPINFO info;
    if (code_page > 0 && IsValidCodePage(static_cast<UINT>(code_page)) &&
        GetCPInfo(static_cast<UINT>(code_page), &info))
        system_page = static_cast<UINT>(code_page);
    page_open = table != nullptr || system_page != 0;
    return page_open;
}

void dosenv_code_page_close() {
    table = nullptr;
    system_page = 0;
    page_open = false;
}

bool dosenv_code_page_is_open() {
    return page_open;
}

DosenvConversion dosenv_code_page_convert(const char *text, std::size_t length, char *out,
                                          std::size_t size, std::size_t *written) {
    *written = 0;
    if (!page_open)
        return DOSENV_UNDEFINED;
    return table != nullptr ? convert_by_table(text, length, out, size, written)
                            : convert_by_system(text, length, out, size, written);
}

// The key's byte as the Linux build finds it: code page 437's byte of the
// character.
bool dosenv_code_page_437_byte(const unsigned char *utf8, std::size_t length, unsigned char *byte) {
    char32_t character = 0;
    if (dosenv_utf8_sequence(utf8, length, &character) != length)
        return false;
    if (character < 0x80) {
        *byte = static_cast<unsigned char>(character);
        return true;
    }
    if (table_437 == nullptr)
        table_437 = table_of(437);
    for (int i = 0; table_437 != nullptr && i < 128; ++i)
        if (table_437->upper_half[i] == character) {
            *byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    return false;
}
