// SPDX-License-Identifier: ISC
#include "codepage_text.h"

#include <cstring>

namespace {

char shown[CP_TEXT_MAX * SCREEN_TEXT_BYTES_PER_BYTE]; // the last text shown

const char *shown_as(const char *text, unsigned kind) {
    // The mode is asked for at every call, so a cp_use takes effect with the next text. In the
    // as-is mode the caller's own pointer comes back and the buffer stays untouched.
    if (dosenv_text_mode() == SCREEN_TEXT_AS_IS)
        return text;
    dosenv_text_shown(text, std::strlen(text), kind, shown, sizeof shown);
    return shown;
}

} // namespace

ScreenTextMode cp_output_mode() {
    return dosenv_output_text_mode();
}

bool cp_use(ScreenTextMode mode) {
    dosenv_text_set_mode(mode);
    // Any other mode is set as well but answers false, without asking for the code page.
    return mode == SCREEN_TEXT_UTF8_TERMINAL && dosenv_text_code_page(437) == 437;
}

const char *cp_shown(const char *text) {
    return shown_as(text, SCREEN_TEXT_FIELD);
}

const char *cp_shown_line(const char *line, bool cr_before_lf) {
    return shown_as(line, SCREEN_TEXT_LINE | (cr_before_lf ? SCREEN_TEXT_CR_BEFORE_LF : 0));
}
