// SPDX-License-Identifier: ISC
// Test-only reading of a compressed stream straight from its format: every
// code in order with the group it came in. It serves as an oracle for the
// encoder's exact bytes, apart from the decoder.
#pragma once

#include <string>
#include <vector>

namespace lzw_test {

struct ParsedGroup {
    int width = 0;
    int codes = 0;          // codes it carries
    std::size_t offset = 0; // of its first byte in the stream
    std::size_t bytes = 0;  // its length in the stream
    std::size_t used = 0;   // bytes that hold code bits (the rest is padding)
    bool ends_run = false;  // its last code is the clear code
};

struct ParsedStream {
    std::string error;      // empty when the stream parsed cleanly
    std::vector<int> codes; // every code, clear codes included
    std::vector<ParsedGroup> groups;
};

ParsedStream parse_stream(const std::string &stream);

// Checks that the padding of every group cut short by a clear code repeats
// what the encoder's group buffer held there, for an encoder whose buffer was
// all zero when the stream began. Returns an empty string or what differs.
std::string check_clear_padding(const std::string &stream);

// Bytes in which no two neighbours form the same pair twice: each byte
// after the first makes the encoder emit one code.
std::string distinct_pairs(std::size_t length);

} // namespace lzw_test
