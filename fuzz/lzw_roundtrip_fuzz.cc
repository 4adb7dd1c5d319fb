// SPDX-License-Identifier: ISC
// The encoder on arbitrary input: its stream must be the reference
// encoder's, byte for byte, and decode cleanly to exactly the input.
#include "fuzz_target.h"
#include "lzw_reference.h"
#include "lzw_test_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One reference for the run: like the encoder's, its group buffer
    // carries over from stream to stream.
    static auto *reference = new lzw_test::ReferenceEncoder;
    std::string input(reinterpret_cast<const char *>(data), size);
    std::string stream = lzw_test::encode(input);
    std::string want;
    reference->encode(input, want);
    if (stream != want)
        std::abort();
    lzw_test::Decoded back = lzw_test::decode(stream);
    if (back.result != UNLZW_OK || back.bytes != input)
        std::abort();
    return 0;
}
