// SPDX-License-Identifier: ISC
// The encoder's exact output: the byte examples, the hash table's probe, the
// code widths, the dictionary's saturation and the rate check's clears.
#include "lzw_stream_parser.h"
#include "lzw_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using lzw_test::bytes;
using lzw_test::decode;
using lzw_test::distinct_pairs;
using lzw_test::encode;
using lzw_test::parse_stream;

struct Vector {
    const char *name;
    std::string input;
    std::string stream;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Vector &x, std::ostream *os) { *os << x.name; }
};

class ByteExamples : public testing::TestWithParam<Vector> {};

TEST_P(ByteExamples, EncodeToExactBytes) {
    EXPECT_EQ(encode(GetParam().input), GetParam().stream);
    EXPECT_EQ(decode(GetParam().stream).bytes, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(
    Lzw, ByteExamples,
    testing::Values(
        Vector{"empty", "", bytes({0x0C})}, Vector{"one_byte", "a", bytes({0x0C, 0x61, 0x00})},
        Vector{"abc", "abc", bytes({0x0C, 0x61, 0xC4, 0x8C, 0x01})},
        Vector{"twelve_a", std::string(12, 'a'), bytes({0x0C, 0x61, 0x02, 0x0A, 0x1C, 0x18, 0x10})},
        // Code 259 names the entry that it creates.
        Vector{"abab", "abababababab", bytes({0x0C, 0x61, 0xC4, 0x04, 0x1C, 0x28, 0xB0, 0x20})}),
    [](const auto &p) { return std::string(p.param.name); });

// A stored key of 0 (byte 0 after code 0) ends a probe as a free slot does,
// and the new entry takes its slot; at the first slot it counts as occupied.
// Both show in the codes, so the probe must be exactly the table's.
TEST(LzwProbe, StoredKeyZeroEndsAProbeAndIsReplaced) {
    // 10 01 puts a key in slot 0, so the pair 00 00 lands in slot 5002. 15 9D
    // fills slot 2501, whose probe goes next to 5002: the pair 05 9C then
    // replaces the zero pair's entry there, and the last 00 00 00 finds no
    // entry 259 but makes a new one.
    std::string input = bytes({0x10, 0x01, 0x00, 0x00, 0x15, 0x9D, 0x05, 0x9C, 0x00, 0x00, 0x00});
    std::vector<int> codes = parse_stream(encode(input)).codes;
    EXPECT_EQ(codes, (std::vector<int>{16, 1, 0, 0, 21, 157, 5, 156, 0, 265}));
}

TEST(LzwProbe, StoredKeyZeroAtTheFirstSlotIsOccupied) {
    // 00 00 stores key 0 in slot 0; the pair 10 01 also hashes to slot 0 and
    // must probe past it, so the next 00 00 still finds entry 257.
    std::string input = bytes({0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00});
    std::vector<int> codes = parse_stream(encode(input)).codes;
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 16, 1, 257, 0}));
}

// With every neighbouring pair new, n bytes make exactly n codes of the
// widths the stream's positions give, with no padding at a width change.
struct WidthCase {
    std::size_t codes;
    std::size_t stream_bytes;
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const WidthCase &x, std::ostream *os) { *os << "codes_" << x.codes; }
};

class WidthChanges : public testing::TestWithParam<WidthCase> {};

TEST_P(WidthChanges, CodesOfEachPositionHaveTheirWidth) {
    std::string input = distinct_pairs(GetParam().codes);
    std::string stream = encode(input);
    EXPECT_EQ(stream.size(), GetParam().stream_bytes);
    auto parsed = parse_stream(stream);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.codes.size(), GetParam().codes);
    EXPECT_EQ(decode(stream).bytes, input);
}

INSTANTIATE_TEST_SUITE_P(Lzw, WidthChanges,
                         testing::Values(
                             // The 256th code ends the 32nd 9-byte group; the last code on a width
                             // change leaves nothing for the end step to write.
                             WidthCase{255, 1 + 31 * 9 + 8}, WidthCase{256, 1 + 32 * 9},
                             WidthCase{257, 1 + 32 * 9 + 2}, WidthCase{768, 1 + 288 + 64 * 10},
                             WidthCase{769, 1 + 928 + 2}, WidthCase{1792, 1 + 928 + 128 * 11},
                             WidthCase{1793, 1 + 2336 + 2},
                             // Entry 4095 is made by the 3840th code; codes stay 12 bits after it.
                             WidthCase{3840, 1 + 2336 + 256 * 12},
                             WidthCase{4000, 1 + 2336 + 276 * 12}),
                         [](const auto &p) { return "codes_" + std::to_string(p.param.codes); });

// A walk of bytes whose neighbouring pairs are all new, except that the pair
// at (2046, 2047) repeats the first pair: byte 2047 then extends a match
// instead of emitting a code, and the first rate check moves to byte 2048.
std::string walk_with_a_repeat_at_2047(std::size_t length) {
    std::set<std::pair<int, int>> used;
    std::mt19937 rng(7);
    std::string s;
    int current = 1 + static_cast<int>(rng() % 255);
    s.push_back(static_cast<char>(current));
    auto step = [&](int forced) {
        int next = forced;
        if (next == 0) {
            next = 1 + static_cast<int>(rng() % 255);
            while (used.count({current, next}) != 0 || next == static_cast<unsigned char>(s[0]))
                next = next % 255 + 1;
        }
        used.insert({current, next});
        s.push_back(static_cast<char>(next));
        current = next;
    };
    while (s.size() < 2046)
        step(0);
    step(static_cast<unsigned char>(s[0]));
    step(static_cast<unsigned char>(s[1]));
    while (s.size() < length)
        step(0);
    return s;
}

bool has_clear(const std::string &stream) {
    auto parsed = parse_stream(stream);
    for (const auto &g : parsed.groups)
        if (g.ends_run)
            return true;
    return false;
}

TEST(LzwRateCheck, NoClearBefore4096Bytes) {
    // Each interval of new pairs produces more output than the one before,
    // so the second check clears; it comes at the 4096th byte.
    EXPECT_FALSE(has_clear(encode(distinct_pairs(2048))));
    EXPECT_FALSE(has_clear(encode(distinct_pairs(4095))));
    EXPECT_TRUE(has_clear(encode(distinct_pairs(4096))));
}

TEST(LzwRateCheck, NextCheckCountsFromTheCheckItself) {
    // The first check runs at the first code from byte 2048 on, which here is
    // byte 2049; the next one 2048 bytes after that, not at byte 4096.
    EXPECT_FALSE(has_clear(encode(walk_with_a_repeat_at_2047(4096))));
    EXPECT_TRUE(has_clear(encode(walk_with_a_repeat_at_2047(4097))));
}

TEST(LzwRateCheck, ClearAfterSaturationRestartsAtNineBits) {
    std::string input = distinct_pairs(6000);
    std::string stream = encode(input);
    auto parsed = parse_stream(stream);
    ASSERT_EQ(parsed.error, "");
    std::size_t clear_group = 0;
    while (clear_group < parsed.groups.size() && !parsed.groups[clear_group].ends_run)
        ++clear_group;
    ASSERT_LT(clear_group + 1, parsed.groups.size());
    const auto &g = parsed.groups[clear_group];
    EXPECT_EQ(g.width, 12);
    EXPECT_EQ(g.bytes, 12u) << "a group cut short by the clear code keeps its full length";
    EXPECT_EQ(parsed.groups[clear_group + 1].width, 9);
    // The first run saturated: more codes than entries 257..4095 need.
    std::size_t first_run_codes = 0;
    for (std::size_t i = 0; i <= clear_group; ++i)
        first_run_codes += static_cast<std::size_t>(parsed.groups[i].codes);
    EXPECT_GT(first_run_codes, 3841u);
    auto d = decode(stream);
    EXPECT_EQ(d.result, UNLZW_OK);
    EXPECT_EQ(d.runs, 2);
    EXPECT_EQ(d.bytes, input);
}

TEST(LzwRateCheck, ClearAnywhereInItsGroupKeepsTheGroupWhole) {
    // Leading runs of one byte shift where the clear code falls in its group.
    std::set<int> slots_seen;
    for (std::size_t lead = 0; lead < 40; ++lead) {
        std::string input = std::string(lead, 'a') + distinct_pairs(6000);
        std::string stream = encode(input);
        auto parsed = parse_stream(stream);
        ASSERT_EQ(parsed.error, "") << lead;
        for (const auto &g : parsed.groups)
            if (g.ends_run) {
                slots_seen.insert(g.codes);
                EXPECT_EQ(g.bytes, static_cast<std::size_t>(g.width));
            }
        ASSERT_EQ(decode(stream).bytes, input) << lead;
    }
    EXPECT_TRUE(slots_seen.count(8)) << "the clear code as the eighth code of its group";
    EXPECT_TRUE(slots_seen.count(1) || slots_seen.count(2)) << "the clear code early in its group";
}

TEST(LzwZeros, ManyZeroBytesRoundTrip) {
    // Probes that reach the zero pair's slot replace its entry; the stream
    // stays valid for a reader that builds its dictionary from the codes.
    std::mt19937 rng(3);
    for (int trial = 0; trial < 20; ++trial) {
        std::string input;
        for (int i = 0; i < 50000; ++i) {
            unsigned r = rng() % 100;
            input.push_back(static_cast<char>(r < 70 ? 0 : r < 85 ? 0x10 : rng() % 256));
        }
        ASSERT_EQ(decode(encode(input)).bytes, input) << trial;
    }
    std::string zeros(1 << 20, '\0');
    EXPECT_EQ(decode(encode(zeros)).bytes, zeros);
}

} // namespace
