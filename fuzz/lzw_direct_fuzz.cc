// SPDX-License-Identifier: ISC
// The encoder built with its direct table from the first byte on, so that
// the paths of large inputs (the table's layout followed after a key 0, the
// loops with and without the branch, the chunks of a frozen dictionary) are
// reached by small ones, against the reference encoder byte for byte. The
// first byte of the input says how the rest is fed: in pieces of which
// sizes, as a pipe delivers them.
#include "fuzz_target.h"
#include "lzw.h"
#include "lzw_reference.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool append_to_string(void *context, const unsigned char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), count);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static auto *reference = new lzw_test::ReferenceEncoder;
    static auto *out = new OutStream;
    if (size == 0)
        return 0;
    unsigned feed = data[0];
    const unsigned char *bytes = data + 1;
    std::size_t count = size - 1;

    std::string stream;
    out_open_drain(out, append_to_string, &stream);
    lzw_start(out);
    // Piece sizes cycle through a few taken from the first byte: 1 to 8,
    // then up to a few KiB.
    std::size_t sizes[4] = {1 + (feed & 7), 1 + ((feed >> 3) & 3) * 997, 1, 4096};
    for (std::size_t at = 0, i = 0; at < count; ++i) {
        std::size_t n = feed == 0 ? count : std::min(sizes[i % 4], count - at);
        if (n == 1 && (feed & 0x80) != 0)
            lzw_put_byte(bytes[at], out);
        else
            lzw_put_block(bytes + at, n, out);
        at += n;
    }
    lzw_finish(out);
    out_flush(out);

    std::string want;
    reference->encode(std::string(reinterpret_cast<const char *>(bytes), count), want);
    if (stream != want)
        std::abort();
    return 0;
}
