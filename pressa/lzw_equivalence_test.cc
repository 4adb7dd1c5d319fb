// SPDX-License-Identifier: ISC
// The encoder against the reference encoder, byte for byte, on every kind of
// data and every way of feeding it: whatever the encoder does to be fast, its
// stream must not change. The cases include the ones in which the hash
// table's layout shows in the output (a stored key 0 that ends a probe).
#include "lzw.h"
#include "lzw_reference.h"
#include "lzw_stream_parser.h"
#include "lzw_test_support.h"

#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

using lzw_test::random_bytes;
using lzw_test::ReferenceEncoder;
using lzw_test::text;

// One reference for the whole process: like the encoder's, its group buffer
// carries over from stream to stream, so the two must see the same streams
// in the same order.
ReferenceEncoder &reference() {
    static auto *r = new ReferenceEncoder;
    return *r;
}

enum class Feed { Bytes, Block, Pieces };

bool append_to_string(void *context, const unsigned char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), count);
    return true;
}

std::string encode(const std::string &input, Feed feed) {
    std::string stream;
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), append_to_string, &stream);
    const auto *bytes = reinterpret_cast<const unsigned char *>(input.data());
    lzw_start(out.get());
    switch (feed) {
    case Feed::Bytes:
        for (std::size_t i = 0; i < input.size(); ++i)
            lzw_put_byte(bytes[i], out.get());
        break;
    case Feed::Block:
        lzw_put_block(bytes, input.size(), out.get());
        break;
    case Feed::Pieces: {
        // Pieces of every size from one byte up, mixed with single bytes.
        std::mt19937 rng(static_cast<unsigned>(input.size()));
        for (std::size_t at = 0; at < input.size();) {
            std::size_t n = std::min<std::size_t>(input.size() - at, 1 + rng() % 3000);
            if (n % 5 == 0)
                lzw_put_byte(bytes[at++], out.get());
            else {
                lzw_put_block(bytes + at, n, out.get());
                at += n;
            }
        }
        break;
    }
    }
    lzw_finish(out.get());
    out_flush(out.get());
    return stream;
}

testing::AssertionResult codes_as_reference(const std::string &input) {
    for (Feed feed : {Feed::Bytes, Feed::Block, Feed::Pieces}) {
        std::string want;
        reference().encode(input, want);
        std::string got = encode(input, feed);
        if (got == want)
            continue;
        auto diff = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
        return testing::AssertionFailure()
               << "fed "
               << (feed == Feed::Bytes   ? "by bytes"
                   : feed == Feed::Block ? "as one block"
                                         : "in pieces")
               << ": " << got.size() << " bytes instead of " << want.size()
               << ", the first difference at offset " << (diff.first - want.begin());
    }
    return testing::AssertionSuccess();
}

// Bytes drawn from a few values, zero among them: the zero pair's entry is
// made early and probes keep running into it.
std::string from_alphabet(std::size_t n, unsigned seed, const std::string &alphabet) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = alphabet[rng() % alphabet.size()];
    return s;
}

std::string zero_heavy(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned r = rng() % 100;
        s.push_back(static_cast<char>(r < 70 ? 0 : r < 85 ? 0x10 : rng() % 256));
    }
    return s;
}

std::string executable() {
    return testkit::read_file("/proc/self/exe");
}

struct Sample {
    const char *name;
    std::string data;
    bool key_zero_probes; // the case must make probes stop at a stored key 0
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Sample &x, std::ostream *os) { *os << x.name; }
};

class SameAsReference : public testing::TestWithParam<Sample> {};

TEST_P(SameAsReference, ByteForByte) {
    int64_t before = reference().probes_ended_by_key_zero();
    EXPECT_TRUE(codes_as_reference(GetParam().data));
    if (GetParam().key_zero_probes) {
        EXPECT_GT(reference().probes_ended_by_key_zero(), before)
            << "the sample no longer reaches a stored key 0";
    }
}

std::string kinds_in_turn() {
    std::string s;
    for (unsigned i = 0; s.size() < (6u << 20); ++i) {
        s += text(1 << 19, i);
        s += random_bytes(1 << 18, i);
        s += std::string(1 << 17, static_cast<char>(i));
        s += zero_heavy(1 << 17, i);
        s += executable().substr(0, 1 << 19);
    }
    return s;
}

std::string leads_before_saturation() {
    std::string s;
    for (std::size_t lead = 0; lead < 24; ++lead)
        s += std::string(lead, 'a') + lzw_test::distinct_pairs(6000);
    return s;
}

std::string alphabets_with_zero() {
    // The first pairs put a key in slot 0, so the zero pair's entry lands in
    // slot 5002, right in the probe path of slot 2501's keys.
    std::string s = std::string("\x10\x01\x00\x00\x15\x9d\x05\x9c\x00\x00\x00", 11);
    const char *alphabets[] = {"\x00\x10\x01", "\x00\x01\x10\x15\x9d\x05\x9c",
                               "\x00\x00\x00\x10\x01\x20\x02\x30\x03"};
    const std::size_t sizes[] = {3, 7, 9};
    for (unsigned seed = 0; seed < 30; ++seed)
        s += from_alphabet(20000 + seed * 997, seed,
                           std::string(alphabets[seed % 3], sizes[seed % 3]));
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Lzw, SameAsReference,
    testing::Values(Sample{"text", text(3 << 20, 1), false},
                    Sample{"text_small_vocabulary_saturates", text(2 << 20, 2, 6), false},
                    Sample{"executable", executable(), false},
                    Sample{"random", random_bytes(2 << 20, 3), false},
                    Sample{"zeros", std::string(3 << 20, '\0'), false},
                    Sample{"zero_heavy", zero_heavy(1 << 20, 4), false},
                    Sample{"alphabets_with_zero", alphabets_with_zero(), true},
                    Sample{"leads_before_saturation", leads_before_saturation(), false},
                    Sample{"kinds_in_turn", kinds_in_turn(), true},
                    Sample{"ones_then_zeros", std::string(5000, '\x01') + std::string(70000, '\0'),
                           false}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(SameAsReference, EveryShortInput) {
    // Every input of up to five bytes over four values, zero and the slot-0
    // pair among them.
    const unsigned char values[] = {0x00, 0x01, 0x10, 0x61};
    for (int length = 0; length <= 5; ++length) {
        int combinations = 1 << (2 * length);
        for (int n = 0; n < combinations; ++n) {
            std::string s;
            for (int i = 0; i < length; ++i)
                s.push_back(static_cast<char>(values[(n >> (2 * i)) & 3]));
            ASSERT_TRUE(codes_as_reference(s)) << "length " << length << ", case " << n;
        }
    }
}

TEST(SameAsReference, ManySmallMixes) {
    // Short streams that end anywhere in a group, at every width, with
    // clears and zero pairs mixed in.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 60; ++trial) {
        std::size_t n = rng() % 30000;
        std::string s;
        switch (trial % 4) {
        case 0:
            s = random_bytes(n, rng());
            break;
        case 1:
            s = zero_heavy(n, rng());
            break;
        case 2:
            s = lzw_test::distinct_pairs(n % 7000) + std::string(n % 97, '\0');
            break;
        case 3:
            s = text(n, rng(), 3 + trial % 20) + random_bytes(n % 5000, rng());
            break;
        }
        ASSERT_TRUE(codes_as_reference(s)) << "trial " << trial;
    }
}

} // namespace
