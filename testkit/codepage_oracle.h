// SPDX-License-Identifier: ISC
// What the tests expect of text shown in a DOS code page, computed with
// iconv apart from the programs' own conversion code.
#pragma once

#include <string>

namespace testkit {

// The bytes as a UTF-8 terminal should get them: every byte from 0x80 up as
// its character in code page CP<code_page>, every other byte as it is.
std::string high_bytes_in_utf8(const std::string &bytes, int code_page);

// UTF-8 text converted back to code page CP<code_page>; "" when iconv
// refuses it.
std::string utf8_to_code_page(const std::string &utf8, int code_page);

} // namespace testkit
