// SPDX-License-Identifier: ISC
#include "codepage_text.h"

namespace {

// The code page that the converter was last asked for, for CodePageTextToUtf8
// (0 when none was asked for, or the report turned the conversion off).
std::int16_t PageAsked = 0;

} // namespace

ScreenTextMode OutputTextMode() {
    return dosenv_output_text_mode();
}

std::int16_t UseTextCodePage(std::int16_t code_page, ScreenTextMode mode) {
    dosenv_text_set_mode(mode);
    PageAsked = 0;
    if (mode != SCREEN_TEXT_UTF8_TERMINAL)
        return 0;
    PageAsked = code_page;
    return dosenv_text_code_page(code_page);
}

void ShowableText(const char *text, std::size_t length, char *out, std::size_t size) {
    dosenv_text_shown(text, length, SCREEN_TEXT_FIELD, out, size);
}

long CodePageTextToUtf8(std::int16_t code_page, const char *text, std::size_t length, char *out,
                        std::size_t size, bool *undefined) {
    *undefined = false;
    if (size == 0)
        return -1;
    if (PageAsked == 0 || PageAsked != code_page) {
        dosenv_text_code_page(code_page);
        PageAsked = code_page;
    }
    return dosenv_text_to_utf8(text, length, out, size, undefined);
}
