// SPDX-License-Identifier: ISC
#include "codepage_text.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

constexpr std::int16_t FALLBACK_CODE_PAGE = 437;
// The most bytes one character takes in any code page (double-byte pages
// take two), and the most that its UTF-8 form takes.
constexpr std::size_t CHARACTER_BYTES_MAX = 4;
constexpr std::size_t UTF8_CHARACTER_MAX = 16;

iconv_t FieldConverter = NO_CONVERTER; // from the files' code page to UTF-8; none when copying

// Converts the bytes as one piece; the length of the result, or -1.
long ConvertPiece(iconv_t converter, const char *text, std::size_t length, char *out,
                  std::size_t size) {
    char *in = const_cast<char *>(text);
    char *out_p = out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &length, &out_p, &size) == ICONV_FAILED || length != 0)
        return -1;
    // Some converters hold a character back to see whether a combining one
    // follows: ask for it.
    if (iconv(converter, nullptr, nullptr, &out_p, &size) == ICONV_FAILED)
        return -1;
    return out_p - out;
}

// A DOS code page keeps ASCII in its lower half, whatever it does with a
// few symbols and controls; the EBCDIC pages, which iconv also names CP<n>,
// do not.
bool LowerHalfIsAscii(iconv_t converter) {
    const char letters[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr std::size_t length = sizeof letters - 1;
    char out[length * UTF8_CHARACTER_MAX];
    return ConvertPiece(converter, letters, length, out, sizeof out) == static_cast<long>(length) &&
           std::memcmp(out, letters, length) == 0;
}

iconv_t OpenConverter(std::int16_t code_page) {
    char name[16];
    std::snprintf(name, sizeof name, "CP%d", code_page);
    iconv_t converter = iconv_open("UTF-8", name);
    if (converter != NO_CONVERTER && !LowerHalfIsAscii(converter)) {
        iconv_close(converter);
        return NO_CONVERTER;
    }
    return converter;
}

// The UTF-8 form of the one character that starts text (with its first byte
// 0x80 or more) in out; how many bytes of text it takes, 0 when the code
// page has no character there.
std::size_t ConvertCharacter(const char *text, std::size_t left, char *out, std::size_t *written) {
    // A lead byte of a double-byte page alone is an incomplete character:
    // try again with one byte more.
    for (std::size_t n = 1; n <= left && n <= CHARACTER_BYTES_MAX; ++n) {
        errno = 0;
        long result = ConvertPiece(FieldConverter, text, n, out, UTF8_CHARACTER_MAX);
        if (result > 0) {
            *written = static_cast<std::size_t>(result);
            return n;
        }
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}

bool Convert(const char *text, std::size_t length, char *out, std::size_t size) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        char character[UTF8_CHARACTER_MAX];
        std::size_t written = 1;
        std::size_t taken = 0;
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            taken = ConvertCharacter(text + i, length - i, character, &written);
        if (taken == 0) {
            // ASCII, a control byte, or a byte with no character: as it is.
            character[0] = text[i];
            written = 1;
            taken = 1;
        }
        if (used + written >= size)
            return false;
        std::memcpy(out + used, character, written);
        used += written;
        i += taken;
    }
    out[used] = '\0';
    return true;
}

} // namespace

bool OutputTakesUtf8() {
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

std::int16_t UseTextCodePage(std::int16_t code_page, bool convert) {
    if (FieldConverter != NO_CONVERTER) {
        iconv_close(FieldConverter);
        FieldConverter = NO_CONVERTER;
    }
    if (!convert)
        return 0;
    FieldConverter = OpenConverter(code_page);
    if (FieldConverter != NO_CONVERTER)
        return code_page;
    FieldConverter = OpenConverter(FALLBACK_CODE_PAGE);
    return FieldConverter != NO_CONVERTER ? FALLBACK_CODE_PAGE : 0;
}

void ShowableText(const char *text, std::size_t length, char *out, std::size_t size) {
    if (size == 0)
        return;
    if (FieldConverter != NO_CONVERTER && Convert(text, length, out, size))
        return;
    if (length >= size)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

long CodePageTextToUtf8(std::int16_t code_page, const char *text, std::size_t length, char *out,
                        std::size_t size, bool *undefined) {
    static const char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD
    static iconv_t converter = NO_CONVERTER;          // for converterPage
    static bool opened = false;
    static std::int16_t converterPage = 0;
    static_assert(UTF8_BYTES_PER_BYTE_MAX >= UTF8_CHARACTER_MAX);
    if (!opened || converterPage != code_page) {
        if (converter != NO_CONVERTER)
            iconv_close(converter);
        converter = OpenConverter(code_page);
        if (converter == NO_CONVERTER)
            converter = OpenConverter(FALLBACK_CODE_PAGE);
        converterPage = code_page;
        opened = true;
    }

    *undefined = false;
    if (size == 0)
        return -1;
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        char character[UTF8_CHARACTER_MAX];
        const char *piece = text + i;
        std::size_t written = 1;
        std::size_t taken = 1;
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            // A lead byte of a double-byte page alone is an incomplete
            // character: try again with one byte more.
            taken = 0;
            for (std::size_t n = 1; converter != NO_CONVERTER && n <= length - i &&
                                    n <= CHARACTER_BYTES_MAX && taken == 0;
                 ++n) {
                errno = 0;
                long result = ConvertPiece(converter, text + i, n, character, sizeof character);
                if (result > 0) {
                    written = static_cast<std::size_t>(result);
                    taken = n;
                    piece = character;
                } else if (errno != EINVAL) {
                    break;
                }
            }
            if (taken == 0) {
                *undefined = true;
                piece = REPLACEMENT;
                written = sizeof REPLACEMENT - 1;
                taken = 1;
            }
        }
        if (used + written >= size) {
            out[0] = '\0';
            return -1;
        }
        std::memcpy(out + used, piece, written);
        used += written;
        i += taken;
    }
    out[used] = '\0';
    return static_cast<long>(used);
}
