// SPDX-License-Identifier: ISC
// unpressa's decoder on arbitrary streams: a clean rejection or a decoding,
// never a crash, whatever the bytes and however they are split.
#include "fuzz_target.h"
#include "lzw_test_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses how the stream is cut into pieces.
    std::size_t piece = 1 + data[0] % 64;
    std::string stream(reinterpret_cast<const char *>(data + 1), size - 1);
    lzw_test::decode(stream, piece);
    return 0;
}
