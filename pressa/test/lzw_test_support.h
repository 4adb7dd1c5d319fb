// SPDX-License-Identifier: ISC
// Encoding and decoding in memory for the tests.
#pragma once

#include "unlzw.h"

#include <cstdint>
#include <initializer_list>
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

// Sample data for the tests.
std::string bytes(std::initializer_list<int> values);   // the given byte values
std::string random_bytes(std::size_t n, unsigned seed); // uniformly random bytes
// Text made of words drawn from the first `vocabulary` of 24 words.
std::string text(std::size_t n, unsigned seed, std::size_t vocabulary = 24);

} // namespace lzw_test
