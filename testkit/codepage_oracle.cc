// SPDX-License-Identifier: ISC
#include "codepage_oracle.h"

#include <iconv.h>

namespace testkit {

namespace {

// The name iconv knows a DOS page by: 437 gives "CP437".
std::string page_name(int code_page) {
    return "CP" + std::to_string(code_page);
}

} // namespace

std::string high_bytes_in_utf8(const std::string &bytes, int code_page) {
    iconv_t cd = iconv_open("UTF-8", page_name(code_page).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "no converter for code page " + std::to_string(code_page);
    std::string out;
    for (char c : bytes) {
        // The cast matters where char is signed: there the byte 0x80 would be -128 and pass for
        // ASCII.
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            continue;
        }
        char in[1] = {c};
        // Room enough for one character, which takes at most four bytes in UTF-8.
        char utf8[8];
        char *in_p = in;
        char *out_p = utf8;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof utf8;
        iconv(cd, &in_p, &in_left, &out_p, &out_left);
        out.append(utf8, static_cast<std::size_t>(out_p - utf8));
    }
    iconv_close(cd);
    return out;
}

std::string utf8_to_code_page(const std::string &utf8, int code_page) {
    iconv_t cd = iconv_open(page_name(code_page).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "";
    // For a single-byte code page the result is never longer than the UTF-8 text, so its size is
    // enough.
    std::string out(utf8.size(), '\0');
    char *in = const_cast<char *>(utf8.data());
    std::size_t in_left = utf8.size();
    char *out_p = out.data();
    std::size_t out_left = out.size();
    std::size_t r = iconv(cd, &in, &in_left, &out_p, &out_left);
    // Closed before the result is examined, so both returns below release the converter.
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return "";
    // Drops the unused tail: a two-byte character converted to one byte leaves out_left at 1, and
    // 2 - 1 = 1 byte is kept.
    out.resize(out.size() - out_left);
    return out;
}

} // namespace testkit
