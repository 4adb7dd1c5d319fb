// SPDX-License-Identifier: ISC
// The decoder: round trips through the encoder on every kind of data, and
// damaged streams rejected with the reason.
#include "lzw_test_support.h"

#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using lzw_test::bytes;
using lzw_test::decode;
using lzw_test::encode;
using lzw_test::random_bytes;

// The round-trip texts keep to the first 20 words.
std::string text(std::size_t n, unsigned seed) {
    return lzw_test::text(n, seed, 20);
}

std::string executable() {
    std::string s = testkit::read_file("/proc/self/exe");
    return s;
}

struct Sample {
    const char *name;
    std::string data;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Sample &x, std::ostream *os) { *os << x.name; }
};

class RoundTrip : public testing::TestWithParam<Sample> {};

TEST_P(RoundTrip, RestoresTheInputExactly) {
    const std::string &input = GetParam().data;
    std::string stream = encode(input);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        auto d = decode(stream, piece);
        ASSERT_EQ(d.result, UNLZW_OK) << unlzw_result_text(d.result) << ", pieces of " << piece;
        ASSERT_TRUE(d.bytes == input) << "pieces of " << piece;
        if (piece == 1 && input.size() > 100000)
            break; // byte-by-byte feeding of the big samples adds nothing
    }
}

INSTANTIATE_TEST_SUITE_P(Lzw, RoundTrip,
                         testing::Values(Sample{"text", text(3 << 20, 1)},
                                         Sample{"executable", executable()},
                                         Sample{"random", random_bytes(2 << 20, 2)},
                                         Sample{"zeros", std::string(3 << 20, '\0')},
                                         Sample{"one_byte", "x"},
                                         Sample{"ctrl_z_cr_lf", "\x1a\r\n\x1a\r\n\xff\xff"}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(RoundTripLarge, SeveralClearsInMoreThan16MiB) {
    // Kinds of data that follow each other make the rate check clear the
    // dictionary again and again.
    std::string input;
    for (unsigned i = 0; input.size() < (17u << 20); ++i) {
        input += text(1 << 20, i);
        input += random_bytes(1 << 19, i);
        input += std::string(1 << 18, static_cast<char>(i));
        input += executable().substr(0, 1 << 20);
    }
    auto d = decode(encode(input));
    ASSERT_EQ(d.result, UNLZW_OK);
    EXPECT_TRUE(d.bytes == input);
    EXPECT_GT(d.runs, 10);
}

struct Damage {
    const char *name;
    std::string stream;
    UnlzwResult result;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Damage &x, std::ostream *os) { *os << x.name; }
};

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsRejected) {
    auto d = decode(GetParam().stream);
    EXPECT_EQ(d.result, GetParam().result) << unlzw_result_text(d.result);
    // Fed a byte at a time it fails the same way.
    EXPECT_EQ(decode(GetParam().stream, 1).result, GetParam().result);
}

// Codes 97, CLEAR, then 98 in a new run: "ab" with a cut-short group.
const std::string clear_early = bytes({0x0C, 0x61, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0x62, 0x00});

INSTANTIATE_TEST_SUITE_P(
    Lzw, Damaged,
    testing::Values(
        Damage{"empty", "", UNLZW_EMPTY},
        Damage{"wrong_header", bytes({0x0B, 0x61, 0x00}), UNLZW_BAD_HEADER},
        Damage{"first_code_not_a_byte", bytes({0x0C, 0x2C, 0x01}), UNLZW_BAD_FIRST_CODE},
        Damage{"clear_as_first_code", bytes({0x0C, 0x00, 0x01}), UNLZW_BAD_FIRST_CODE},
        // Code 258 at position 2, where only entry 257 can be named.
        Damage{"code_beyond_its_entry", bytes({0x0C, 0x61, 0x04, 0x02}), UNLZW_UNKNOWN_CODE},
        Damage{"cut_in_clear_padding", clear_early.substr(0, 7), UNLZW_TRUNCATED},
        // One byte of a 10-bit group after the 32 groups of 9-bit codes.
        Damage{"cut_inside_a_group", encode(random_bytes(5000, 9)).substr(0, 1 + 288 + 1),
               UNLZW_TRUNCATED},
        Damage{"bits_after_last_code", bytes({0x0C, 0x61, 0x02}), UNLZW_STRAY_BITS},
        Damage{"bits_after_clear", bytes({0x0C, 0x61, 0x00, 0x06, 0, 0, 0, 0, 0, 0, 0x62, 0x00}),
               UNLZW_STRAY_BITS}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Decoder, ValidEdgeStreams) {
    // Code 257 at position 2 names the entry it creates.
    EXPECT_EQ(decode(bytes({0x0C, 0x61, 0x02, 0x02})).bytes, "aaa");
    // The padding after a clear code means nothing and is skipped.
    auto d = decode(clear_early);
    EXPECT_EQ(d.result, UNLZW_OK);
    EXPECT_EQ(d.bytes, "ab");
    EXPECT_EQ(d.runs, 2);
    std::string other_padding = clear_early;
    for (int i = 4; i < 10; ++i)
        other_padding[static_cast<std::size_t>(i)] = '\x5a';
    EXPECT_EQ(decode(other_padding).bytes, "ab");
    EXPECT_EQ(decode(bytes({0x0C})).bytes, "");
}

} // namespace
