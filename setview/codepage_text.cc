// SPDX-License-Identifier: ISC
#include "codepage_text.h"

ScreenTextMode OutputTextMode() {
    return dosenv_output_text_mode();
}

std::int16_t UseTextCodePage(std::int16_t code_page, ScreenTextMode mode) {
    dosenv_text_set_mode(mode);
    return mode == SCREEN_TEXT_UTF8_TERMINAL ? dosenv_text_code_page(code_page) : 0;
}

void ShowableText(const char *text, std::size_t length, char *out, std::size_t size) {
    dosenv_text_shown(text, length, SCREEN_TEXT_FIELD, out, size);
}
