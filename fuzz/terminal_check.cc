// SPDX-License-Identifier: ISC
#include "terminal_check.h"

#include "fuzz_support.h"

#include "dosenv_utf8.h"

namespace fuzz {

namespace {

bool is_bidi_formatting(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

// Masking with 3 keeps the index within the four entries, so any byte is valid: 7 gives index 3,
// the second UTF-8 entry.
ScreenTextMode shown_mode(std::uint8_t byte) {
    static const ScreenTextMode modes[] = {SCREEN_TEXT_AS_IS, SCREEN_TEXT_PLAIN_TERMINAL,
                                           SCREEN_TEXT_UTF8_TERMINAL, SCREEN_TEXT_UTF8_TERMINAL};
    return modes[byte & 3];
}

void check_shown_at_terminal(const char *text, std::size_t length, ScreenTextMode mode,
                             bool tab_allowed, bool bidi_allowed) {
    // Read as unsigned so that a byte from 0x80 up keeps its value when widened to char32_t,
    // instead of turning negative first.
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    for (std::size_t i = 0; i < length;) {
        char32_t c = bytes[i];
        // Outside UTF-8 mode each byte is judged alone, by its own value.
        std::size_t n = 1;
        if (mode == SCREEN_TEXT_UTF8_TERMINAL) {
            n = dosenv_utf8_sequence(bytes + i, length - i, &c);
            check(n > 0, "a UTF-8 terminal got a byte that is no part of a character");
            // A length of 0 would leave i where it is, and the loop would not end.
            if (n == 0)
                return;
            check(bidi_allowed || !is_bidi_formatting(c),
                  "a bidirectional formatting character reached the terminal");
        }
        check(!dosenv_is_control_character(c) || (tab_allowed && c == '\t'),
              "a control reached the terminal");
        i += n;
    }
}

} // namespace fuzz
