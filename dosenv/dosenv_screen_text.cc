// SPDX-License-Identifier: ISC
#include "dosenv_screen_text.h"

#include "dosenv_code_page.h"
#include "dosenv_descriptors.h"
#include "dosenv_locale.h"
#include "dosenv_utf8.h"

#include <cstring>

namespace {

constexpr std::int16_t FALLBACK_CODE_PAGE = 437;
// The most bytes one character takes in any code page (double-byte pages
// take two), and the most that its UTF-8 form takes.
constexpr std::size_t CHARACTER_BYTES_MAX = 4;
constexpr std::size_t UTF8_CHARACTER_MAX = 16;

// What the DOS screen showed for the bytes 0x00 to 0x1F and 0x7F, whatever
// the code page: the glyphs of the display adapter's font. (The system's
// CP437 maps these bytes to the controls themselves.)
const char32_t CONTROL_GLYPHS[33] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18-1F
    0x2302,                                                         // 7F
};

ScreenTextMode mode = SCREEN_TEXT_AS_IS;

bool is_control(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A DOS code page keeps ASCII in its lower half, whatever it does with a
// few symbols and controls; the EBCDIC pages, which the system may also
// name CP<n>, do not.
bool lower_half_is_ascii() {
    const char letters[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr std::size_t length = sizeof letters - 1;
    char out[length * UTF8_CHARACTER_MAX];
    std::size_t written = 0;
    return dosenv_code_page_convert(letters, length, out, sizeof out, &written) ==
               DOSENV_CONVERTED &&
           written == length && std::memcmp(out, letters, length) == 0;
}

bool open_converter(std::int16_t code_page) {
    if (dosenv_code_page_open(code_page) && !lower_half_is_ascii())
        dosenv_code_page_close();
    return dosenv_code_page_is_open();
}

// The UTF-8 form of the one character that starts text (its first byte 0x80
// or more) in out; how many bytes of text it takes, 0 when the code page
// has no character there.
std::size_t convert_character(const char *text, std::size_t left, char *out, std::size_t *written) {
    // A lead byte of a double-byte page alone is an incomplete character:
    // try again with one byte more.
    for (std::size_t n = 1; n <= left && n <= CHARACTER_BYTES_MAX; ++n) {
        DosenvConversion result =
            dosenv_code_page_convert(text, n, out, UTF8_CHARACTER_MAX, written);
        if (result == DOSENV_CONVERTED && *written > 0)
            return n;
        if (result != DOSENV_CUT)
            return 0;
    }
    return 0;
}

// A converted character that a terminal would take as a control (C0, DEL,
// C1), or that would reorder the text around it rather than show: the
// bidirectional formatting characters (LRM and RLM, the embeddings and
// overrides, the isolates). Combining marks are text and stay.
bool converts_to_unshowable(const char *utf8, std::size_t length) {
    char32_t c = 0;
    if (dosenv_utf8_sequence(reinterpret_cast<const unsigned char *>(utf8), length, &c) != length)
        return true;
    return dosenv_is_control_character(c) || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// How many bytes at the end of the text are its line end and pass as they
// are.
std::size_t line_end_length(const char *text, std::size_t length, unsigned kind) {
    if ((kind & SCREEN_TEXT_LINE) == 0 || length == 0)
        return 0;
    if (text[length - 1] == '\n')
        return length >= 2 && text[length - 2] == '\r' ? 2 : 1;
    if (text[length - 1] == '\r' && (kind & SCREEN_TEXT_CR_BEFORE_LF) != 0)
        return 1;
    return 0;
}

// Controls and 0x80 to 0x9F as "?" (with utf8, every byte from 0x80 up,
// which alone is no UTF-8), the line end and every other byte as it is; cut
// to fit.
void show_plain(const char *text, std::size_t length, std::size_t kept, bool utf8, char *out,
                std::size_t size) {
    std::size_t n = length < size ? length : size - 1;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool line_end = i >= length - kept;
        bool unshown = is_control(c) || (c >= 0x80 && (utf8 || c <= 0x9F));
        out[i] = !line_end && unshown ? '?' : text[i];
    }
    out[n] = '\0';
}

// The text in UTF-8 with the controls' glyphs; false when it does not fit.
bool show_utf8(const char *text, std::size_t length, std::size_t kept, char *out,
               std::size_t size) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        char shown[UTF8_CHARACTER_MAX];
        std::size_t written = 1;
        std::size_t taken = 1;
        auto c = static_cast<unsigned char>(text[i]);
        if (i >= length - kept || (c < 0x80 && !is_control(c))) {
            shown[0] = text[i];
        } else if (is_control(c)) {
            written = dosenv_utf8_encode(CONTROL_GLYPHS[c == 0x7F ? 32 : c], shown);
        } else if (dosenv_code_page_is_open() &&
                   (taken = convert_character(text + i, length - kept - i, shown, &written)) > 0) {
            if (converts_to_unshowable(shown, written)) {
                shown[0] = '?';
                written = 1;
            }
        } else {
            // No character in the code page: alone, the byte is no UTF-8,
            // which a terminal shows as it likes, or takes for a C1 control.
            shown[0] = '?';
            written = 1;
            taken = 1;
        }
        if (used + written >= size)
            return false;
        std::memcpy(out + used, shown, written);
        used += written;
        i += taken;
    }
    out[used] = '\0';
    return true;
}

} // namespace

ScreenTextMode dosenv_terminal_text_mode() {
    return dosenv_locale_is_utf8() ? SCREEN_TEXT_UTF8_TERMINAL : SCREEN_TEXT_PLAIN_TERMINAL;
}

ScreenTextMode dosenv_stream_text_mode(std::FILE *stream) {
    return dosenv_stream_is_terminal(stream) ? dosenv_terminal_text_mode() : SCREEN_TEXT_AS_IS;
}

ScreenTextMode dosenv_output_text_mode() {
    return dosenv_stream_text_mode(stdout);
}

void dosenv_text_set_mode(ScreenTextMode new_mode) {
    mode = new_mode;
}

ScreenTextMode dosenv_text_mode() {
    return mode;
}

std::int16_t dosenv_text_code_page(std::int16_t code_page) {
    if (open_converter(code_page))
        return code_page;
    return open_converter(FALLBACK_CODE_PAGE) ? FALLBACK_CODE_PAGE : 0;
}

long dosenv_text_to_utf8(const char *text, std::size_t length, char *out, std::size_t size,
                         bool *undefined) {
    if (undefined != nullptr)
        *undefined = false;
    if (size == 0)
        return -1;
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        char character[UTF8_CHARACTER_MAX];
        std::size_t written = 1;
        std::size_t taken = 1;
        character[0] = text[i];
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            taken = dosenv_code_page_is_open()
                        ? convert_character(text + i, length - i, character, &written)
                        : 0;
            if (taken == 0) {
                written = dosenv_utf8_encode(0xFFFD, character);
                taken = 1;
                if (undefined != nullptr)
                    *undefined = true;
            }
        }
        if (used + written >= size) {
            out[0] = '\0';
            return -1;
        }
        std::memcpy(out + used, character, written);
        used += written;
        i += taken;
    }
    out[used] = '\0';
    return static_cast<long>(used);
}

void dosenv_text_shown(const char *text, std::size_t length, unsigned kind, char *out,
                       std::size_t size) {
    if (size == 0)
        return;
    if (mode == SCREEN_TEXT_AS_IS) {
        std::size_t n = length < size ? length : size - 1;
        std::memcpy(out, text, n);
        out[n] = '\0';
        return;
    }
    std::size_t kept = line_end_length(text, length, kind);
    if (mode == SCREEN_TEXT_UTF8_TERMINAL && show_utf8(text, length, kept, out, size))
        return;
    show_plain(text, length, kept, mode == SCREEN_TEXT_UTF8_TERMINAL, out, size);
}
