// SPDX-License-Identifier: ISC
#include "codepage_text.h"

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

namespace {

const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);

// A character of code page 437 takes at most 3 bytes in UTF-8; 4 leaves room.
constexpr std::size_t utf8_bytes_max = 4;

iconv_t from_cp437 = no_converter;        // open while converting
char shown[CP_TEXT_MAX * utf8_bytes_max]; // the last text converted

bool is_high(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// Appends the UTF-8 form of a run of bytes 0x80 to 0xFF at *out.
bool convert_run(const char *run, std::size_t length, char **out, std::size_t *room) {
    char *in = const_cast<char *>(run);
    iconv(from_cp437, nullptr, nullptr, nullptr, nullptr);
    return iconv(from_cp437, &in, &length, out, room) != static_cast<std::size_t>(-1) &&
           length == 0;
}

// The text in UTF-8 into out; false when it does not fit or a byte has no
// character.
bool to_utf8(const char *text, char *out, std::size_t size) {
    char *p = out;
    std::size_t room = size - 1; // and the terminating zero
    while (*text != '\0') {
        const char *start = text;
        bool high = is_high(*text);
        while (*text != '\0' && is_high(*text) == high)
            ++text;
        std::size_t length = static_cast<std::size_t>(text - start);
        if (high) {
            if (!convert_run(start, length, &p, &room))
                return false;
        } else {
            // ASCII and control bytes as they are.
            if (length > room)
                return false;
            std::memcpy(p, start, length);
            p += length;
            room -= length;
        }
    }
    *p = '\0';
    return true;
}

} // namespace

bool cp_output_takes_utf8() {
    if (!isatty(STDOUT_FILENO))
        return false;
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char *codeset = nl_langinfo(CODESET);
        utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
    }
    // Back to the C locale, which the rest of the program relies on.
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

bool cp_convert(bool on) {
    if (on && from_cp437 == no_converter)
        from_cp437 = iconv_open("UTF-8", "CP437");
    if (!on && from_cp437 != no_converter) {
        iconv_close(from_cp437);
        from_cp437 = no_converter;
    }
    return from_cp437 != no_converter;
}

const char *cp_shown(const char *text) {
    if (from_cp437 == no_converter || !to_utf8(text, shown, sizeof shown))
        return text;
    return shown;
}
