// SPDX-License-Identifier: ISC
#include "dosenv_locale.h"

#include <clocale>
#include <cwchar>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace {

// The user's locale, for how wide its characters are; the program itself
// stays in the C locale.
locale_t shown_locale = static_cast<locale_t>(nullptr);
bool shown_locale_tried = false;

locale_t user_locale() {
    if (!shown_locale_tried) {
        shown_locale_tried = true;
        shown_locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    }
    return shown_locale;
}

} // namespace

bool dosenv_locale_is_utf8() {
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char *codeset = nl_langinfo(CODESET);
        utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
    }
    // Back to the C locale, which the rest of the program relies on.
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

std::size_t dosenv_locale_character(const char *text, std::size_t left, char32_t *code_point,
                                    int *columns) {
    locale_t shown = user_locale();
    locale_t before = static_cast<locale_t>(nullptr);
    if (shown != static_cast<locale_t>(nullptr))
        before = uselocale(shown);
    std::mbstate_t state{};
    wchar_t character = 0;
    std::size_t taken = std::mbrtowc(&character, text, left, &state);
    if (taken == static_cast<std::size_t>(-1) || taken == static_cast<std::size_t>(-2)) {
        taken = 0;
    } else if (taken > 0) {
        *code_point = static_cast<char32_t>(character);
        *columns = wcwidth(character);
    }
    if (before != static_cast<locale_t>(nullptr))
        uselocale(before);
    return taken;
}
