// SPDX-License-Identifier: ISC
// The encoder on arbitrary input, checked by a round trip through the
// decoder: the stream must decode cleanly to exactly the input.
#include "fuzz_target.h"
#include "lzw_test_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    lzw_test::Decoded back = lzw_test::decode(lzw_test::encode(input));
    if (back.result != UNLZW_OK || back.bytes != input)
        std::abort();
    return 0;
}
