// SPDX-License-Identifier: ISC
#include "dosenv_code_page.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace {

// Converts text from a chosen code page to UTF-8 through one shared iconv converter, and a UTF-8
// character to its CP437 byte through a second one, opened on first use and kept. Opening a code
// page closes the previous one, and converting with none open gives DOSENV_UNDEFINED. Both
// converters carry state between calls, so each conversion resets its own first.
const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

iconv_t converter = NO_CONVERTER; // from the texts' code page to UTF-8

} // namespace

bool dosenv_code_page_open(std::int16_t code_page) {
    dosenv_code_page_close();
    char name[16];
    std::snprintf(name, sizeof name, "CP%d", code_page);
    converter = iconv_open("UTF-8", name);
    return converter != NO_CONVERTER;
}

void dosenv_code_page_close() {
    if (converter != NO_CONVERTER)
        iconv_close(converter);
    converter = NO_CONVERTER;
}

bool dosenv_code_page_is_open() {
    return converter != NO_CONVERTER;
}

DosenvConversion dosenv_code_page_convert(const char *text, std::size_t length, char *out,
                                          std::size_t size, std::size_t *written) {
    *written = 0;
    if (converter == NO_CONVERTER)
        return DOSENV_UNDEFINED;
    char *in = const_cast<char *>(text);
    char *out_p = out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Input left over without an iconv error must not be judged by an older errno.
    errno = 0;
    bool ok = iconv(converter, &in, &length, &out_p, &size) != ICONV_FAILED && length == 0;
    // Some converters hold a character back to see whether a combining one
    // follows: ask for it.
    ok = ok && iconv(converter, nullptr, nullptr, &out_p, &size) != ICONV_FAILED;
    // EINVAL means that the text ends inside a multibyte character.
    if (!ok)
        return errno == EINVAL ? DOSENV_CUT : DOSENV_UNDEFINED;
    *written = static_cast<std::size_t>(out_p - out);
    return DOSENV_CONVERTED;
}

bool dosenv_code_page_437_byte(const unsigned char *utf8, std::size_t length, unsigned char *byte) {
    static iconv_t to_cp437 = iconv_open("CP437", "UTF-8");
    if (to_cp437 == NO_CONVERTER || length > 4)
        return false;
    char in[4];
    std::memcpy(in, utf8, length);
    char out[4];
    char *in_p = in;
    char *out_p = out;
    std::size_t in_left = length;
    std::size_t out_left = sizeof out;
    iconv(to_cp437, nullptr, nullptr, nullptr, nullptr);
    // Exactly one byte must come out: C3 A9 gives 82 and passes, while two ASCII letters give two
    // bytes and are refused.
    if (iconv(to_cp437, &in_p, &in_left, &out_p, &out_left) == ICONV_FAILED || out_p != out + 1)
        return false;
    *byte = static_cast<unsigned char>(out[0]);
    return true;
}
