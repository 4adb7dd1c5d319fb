// SPDX-License-Identifier: ISC
#include "dosenv_code_page.h"

#include "dosenv_win.h"

#include <cstring>

namespace {

UINT converter = 0; // the code page of the texts, 0 when none is in use

} // namespace

bool dosenv_code_page_open(std::int16_t code_page) {
    dosenv_code_page_close();
    CPINFO info;
    if (code_page <= 0 || !IsValidCodePage(static_cast<UINT>(code_page)) ||
        !GetCPInfo(static_cast<UINT>(code_page), &info))
        return false;
    converter = static_cast<UINT>(code_page);
    return true;
}

void dosenv_code_page_close() {
    converter = 0;
}

bool dosenv_code_page_is_open() {
    return converter != 0;
}

DosenvConversion dosenv_code_page_convert(const char *text, std::size_t length, char *out,
                                          std::size_t size, std::size_t *written) {
    *written = 0;
    if (converter == 0 || length == 0 || length > 16)
        return length == 0 ? DOSENV_CONVERTED : DOSENV_UNDEFINED;
    wchar_t wide[16];
    int units = MultiByteToWideChar(converter, MB_ERR_INVALID_CHARS, text, static_cast<int>(length),
                                    wide, 16);
    if (units == 0) {
        // A lead byte alone: its character needs the next byte.
        bool lead = IsDBCSLeadByteEx(converter, static_cast<BYTE>(text[length - 1])) &&
                    (length == 1 || !IsDBCSLeadByteEx(converter, static_cast<BYTE>(text[0])));
        return lead ? DOSENV_CUT : DOSENV_UNDEFINED;
    }
    long bytes = dosenv_win_utf8(wide, static_cast<std::size_t>(units), out, size + 1);
    if (bytes < 0 || static_cast<std::size_t>(bytes) > size)
        return DOSENV_UNDEFINED;
    *written = static_cast<std::size_t>(bytes);
    return DOSENV_CONVERTED;
}

bool dosenv_code_page_437_byte(const unsigned char *utf8, std::size_t length, unsigned char *byte) {
    wchar_t wide[4];
    long units = dosenv_win_wide(reinterpret_cast<const char *>(utf8), length, wide, 4);
    if (units <= 0)
        return false;
    char out[4];
    BOOL defaulted = FALSE;
    int n = WideCharToMultiByte(437, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(units), out,
                                sizeof out, nullptr, &defaulted);
    if (n != 1 || defaulted)
        return false;
    *byte = static_cast<unsigned char>(out[0]);
    return true;
}
