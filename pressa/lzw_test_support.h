// Encoding and decoding in memory for the tests.
#pragma once

#include "unlzw.h"

#include <cstdint>
#include <string>

namespace lzw_test {

// The encoder's whole stream for the input.
std::string encode(const std::string &input);

struct Decoded {
    UnlzwResult result = UNLZW_OK;
    std::string bytes;
    int64_t runs = 0;
};

// Decodes a stream, fed to the decoder in pieces of the given size.
Decoded decode(const std::string &stream, std::size_t piece = 1 << 20);

} // namespace lzw_test
