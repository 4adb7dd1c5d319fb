// SPDX-License-Identifier: ISC
// The encoder against the reference encoder, byte for byte, on thousands of
// generated inputs, each family aimed at a place where the encoder's own
// ways could part from the format's: the real table's layout once a key 0
// lies outside slot 0, clear codes at every width and place in a group, the
// dictionary filling at a rate check, long codes that repeat, the frozen
// dictionary's chunks (clears inside them, chunks the true parse never
// meets), and inputs of a few bytes. Every input is fed as one block, in
// pieces of odd sizes, or byte by byte, and the streams follow each other in
// one process, as the group buffer carries over between them.
//
// The same tests run against the encoder as the programs have it and as
// built with its direct table from the first byte on (and from a few KiB
// on), so that these small inputs reach the paths that large ones take.
#include "lzw.h"
#include "lzw_reference.h"
#include "lzw_stream_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

using lzw_test::ReferenceEncoder;
using Rng = std::mt19937_64;

ReferenceEncoder &reference() {
    static auto *r = new ReferenceEncoder;
    return *r;
}

bool append_to_string(void *context, const unsigned char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), count);
    return true;
}

enum class Feed { Block, Pieces, Bytes };

const char *feed_name(Feed feed) {
    return feed == Feed::Block ? "as one block" : feed == Feed::Pieces ? "in pieces" : "by bytes";
}

// Pieces as a pipe delivers them: mostly a few KiB, now and then a handful
// of bytes or a single one through lzw_put_byte.
std::string encode(const std::string &input, Feed feed, Rng &rng) {
    std::string stream;
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), append_to_string, &stream);
    const auto *bytes = reinterpret_cast<const unsigned char *>(input.data());
    lzw_start(out.get());
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t left = input.size() - at;
        std::size_t n = left;
        if (feed == Feed::Bytes) {
            n = 1;
        } else if (feed == Feed::Pieces) {
            unsigned kind = rng() % 8;
            n = kind == 0 ? 1 : kind < 3 ? 1 + rng() % 7 : kind < 7 ? 1 + rng() % 5000 : 65536;
            n = std::min(n, left);
        }
        if (n == 1 && rng() % 2 == 0)
            lzw_put_byte(bytes[at], out.get());
        else
            lzw_put_block(bytes + at, n, out.get());
        at += n;
    }
    lzw_finish(out.get());
    out_flush(out.get());
    return stream;
}

testing::AssertionResult codes_as_reference(const std::string &input, Rng &rng) {
    unsigned pick = rng() % 10;
    Feed feed = pick < 3                           ? Feed::Block
                : pick < 9 || input.size() > 20000 ? Feed::Pieces
                                                   : Feed::Bytes;
    std::string want;
    reference().encode(input, want);
    std::string got = encode(input, feed, rng);
    if (got == want)
        return testing::AssertionSuccess();
    auto diff = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
    return testing::AssertionFailure()
           << "fed " << feed_name(feed) << ", " << input.size() << " bytes in: " << got.size()
           << " bytes out instead of " << want.size() << ", the first difference at offset "
           << (diff.first - want.begin());
}

// Material for the inputs.

std::string random_bytes(std::size_t n, Rng &rng) {
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng());
    return s;
}

std::string from_alphabet(std::size_t n, const std::string &alphabet, Rng &rng) {
    std::string s(n, '\0');
    for (auto &c : s)
        c = alphabet[rng() % alphabet.size()];
    return s;
}

std::string words(std::size_t n, std::size_t vocabulary, Rng &rng) {
    static const char *list[] = {
        "the ",  "report ", "of ",      "a ",        "slide ",   "chart ",   "data ", "window ",
        "font ", "and ",    "present ", "user's ",   "file, ",   "device ",  "12.5 ", "1992 ",
        "is ",   "Times ",  "Roman ",   "printer. ", "draw\r\n", "network ", "in ",   "to "};
    vocabulary = std::min(vocabulary, std::size(list));
    std::string s;
    while (s.size() < n)
        s += list[rng() % vocabulary];
    s.resize(n);
    return s;
}

const std::string &program_bytes() {
    static const std::string bytes = [] {
        std::ifstream f("/proc/self/exe", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

std::string program_slice(std::size_t n, Rng &rng) {
    const std::string &exe = program_bytes();
    n = std::min(n, exe.size());
    return exe.substr(rng() % (exe.size() - n + 1), n);
}

std::size_t between(std::size_t low, std::size_t high, Rng &rng) {
    return low + rng() % (high - low + 1);
}

// The families of inputs.

// A few bytes, zero and the pairs that share slot 0 among them.
std::string few_bytes(Rng &rng) {
    static const std::string alphabet("\x00\x01\x10\x61\x02\x20", 6);
    std::size_t n = between(0, 12, rng);
    return rng() % 2 ? from_alphabet(n, alphabet, rng) : random_bytes(n, rng);
}

// Pairs that put a key of byte c after code 16c into slot 0 before the
// first 00 00, which then lands elsewhere, where probes of other keys meet
// it and take its slot; then more of the same mixed with other data.
std::string key_zero_elsewhere(Rng &rng) {
    std::string s;
    for (int i = 0, n = static_cast<int>(between(1, 3, rng)); i < n; ++i) {
        auto c = static_cast<char>(between(1, 15, rng));
        s += std::string{static_cast<char>(c << 4), c};
    }
    s += std::string(between(2, 4, rng), '\0');
    static const std::string alphabets[] = {std::string("\x00\x10\x01", 3),
                                            std::string("\x00\x01\x10\x15\x9d\x05\x9c", 7),
                                            std::string("\x00\x00\x00\x10\x01\x20\x02\x30\x03", 9)};
    while (s.size() < 2000 || rng() % 4 != 0) {
        switch (rng() % 4) {
        case 0:
            s += from_alphabet(between(100, 3000, rng), alphabets[rng() % 3], rng);
            break;
        case 1:
            s += random_bytes(between(10, 2000, rng), rng);
            break;
        case 2:
            s += std::string(between(1, 40, rng), '\0');
            break;
        default:
            s += std::string{'\x10', '\x01', '\0', '\0'};
            break;
        }
    }
    return s;
}

// Compressible stretches and random bursts of any length, so that the rate
// check clears at any width and any place in a group.
std::string clears_anywhere(Rng &rng) {
    std::string s;
    std::size_t total = between(5000, 60000, rng);
    while (s.size() < total) {
        switch (rng() % 3) {
        case 0:
            s += std::string(between(1, 6000, rng), static_cast<char>(rng() % 3));
            break;
        case 1:
            s += words(between(100, 8000, rng), between(2, 24, rng), rng);
            break;
        default:
            s += random_bytes(between(1, 5000, rng), rng);
            break;
        }
    }
    return s;
}

// A lead, then bytes whose every pair is new, one code each: the code that
// fills the dictionary is that of a rate check when the lead has about 256
// bytes more than codes. The lead is cut to that, as the reference counts,
// and then until the reference sees the dictionary fill at a check.
std::size_t codes_in(const std::string &input) {
    ReferenceEncoder scout;
    std::string stream;
    scout.encode(input, stream);
    return lzw_test::parse_stream(stream).codes.size();
}

bool fills_at_a_check(const std::string &input) {
    ReferenceEncoder scout;
    std::string stream;
    scout.encode(input, stream);
    return scout.events().filled_at_check > 0;
}

std::string filled_at_check(Rng &rng) {
    std::string lead;
    while (lead.size() < 1800)
        lead += rng() % 2 ? std::string(between(1, 60, rng), static_cast<char>(rng() % 3))
                          : words(between(10, 200, rng), between(1, 6, rng), rng);
    // The longest cut of the lead that still has 256 more bytes than codes.
    std::size_t low = 0;
    std::size_t high = lead.size();
    while (high - low > 1) {
        std::size_t mid = (low + high) / 2;
        std::string cut = lead.substr(lead.size() - mid);
        (cut.size() - codes_in(cut) >= 256 ? high : low) = mid;
    }
    std::string pairs = lzw_test::distinct_pairs(6000).substr(rng() % 1000);
    std::string tail = random_bytes(between(0, 3000, rng), rng);
    std::string input;
    for (std::size_t keep = high; keep + 40 > high && keep > 0; --keep) {
        input = lead.substr(lead.size() - keep);
        input += pairs;
        input += tail;
        if (fills_at_a_check(input))
            break;
    }
    return input;
}

// A frozen dictionary, then data that makes the rate check clear it: the
// clear falls anywhere inside a window of chunks.
std::string frozen_then_changes(Rng &rng) {
    std::string s;
    std::size_t total = between(30000, 120000, rng);
    while (s.size() < total) {
        switch (rng() % 4) {
        case 0:
            s += random_bytes(between(500, 6000, rng), rng);
            break;
        case 1:
            s += program_slice(between(2000, 20000, rng), rng);
            break;
        default:
            s += words(between(5000, 40000, rng), between(6, 24, rng), rng);
            break;
        }
    }
    return s;
}

// Codes longer than a chunk in a frozen dictionary: long runs of one byte
// first, then random bytes that fill the dictionary, then the runs again,
// where the parse from a chunk's start rarely meets the true one.
std::string long_codes(Rng &rng) {
    auto run = static_cast<char>(rng() % 2 ? 0 : rng());
    std::string s(between(10000, 120000, rng), run);
    s += random_bytes(between(3000, 6000, rng), rng);
    for (int i = 0, n = static_cast<int>(between(1, 4, rng)); i < n; ++i) {
        s += std::string(between(1000, 60000, rng), run);
        s += words(between(10, 3000, rng), 24, rng);
    }
    return s;
}

// Blocks that repeat, some exactly and some but for a byte, so that the
// skip over a repeated code meets repeats that end anywhere.
std::string repeats(Rng &rng) {
    std::string s;
    std::size_t total = between(2000, 50000, rng);
    while (s.size() < total) {
        std::string block = rng() % 2 ? std::string(between(1, 300, rng), static_cast<char>(rng()))
                                      : random_bytes(between(1, 300, rng), rng);
        for (int i = 0, n = static_cast<int>(between(2, 60, rng)); i < n; ++i) {
            s += block;
            if (rng() % 5 == 0)
                s[s.size() - 1 - rng() % block.size()] ^= 1;
        }
    }
    return s;
}

// Programs and data with many zero bytes, as the tools mostly meet them.
std::string program_like(Rng &rng) {
    std::string s = program_slice(between(1000, 60000, rng), rng);
    if (rng() % 2)
        s += from_alphabet(between(100, 20000, rng), std::string("\0\0\0\0\x10\x01\xff", 7), rng);
    return s;
}

using Events = ReferenceEncoder::Events;

// What a family must show in the reference's events to have reached its aim.
using Aim = std::function<void(const Events &before, const Events &after)>;

void no_aim(const Events &, const Events &) {}

void key_zero_moves(const Events &before, const Events &after) {
    EXPECT_GT(after.key_zero_elsewhere - before.key_zero_elsewhere, 100);
    EXPECT_GT(after.key_zero_lost - before.key_zero_lost, 100);
}

void clears_at_every_place(const Events &before, const Events &after) {
    for (int width = 9; width <= 12; ++width)
        for (int codes_before = 0; codes_before < 8; ++codes_before)
            EXPECT_GT(after.clears[width][codes_before], before.clears[width][codes_before])
                << "no clear code at width " << width << " after " << codes_before
                << " codes of its group";
}

void fills_at_checks(const Events &before, const Events &after) {
    EXPECT_GT(after.filled_at_check - before.filled_at_check, 40);
}

struct Family {
    const char *name;
    int inputs;
    std::function<std::string(Rng &)> make;
    Aim aim;
    friend void PrintTo(const Family &f, std::ostream *os) { *os << f.name; }
};

// Inputs past the size from which the programs' encoder moves to its direct
// table, with the move in every kind of run.
std::string past_the_move(Rng &rng) {
    switch (rng() % 5) {
    case 0:
        return words(between(300000, 500000, rng), 24, rng);
    case 1:
        return program_slice(between(300000, 700000, rng), rng);
    case 2:
        return random_bytes(between(270000, 300000, rng), rng);
    case 3:
        return std::string(between(270000, 400000, rng), '\0');
    default:
        return key_zero_elsewhere(rng) + program_slice(between(300000, 400000, rng), rng);
    }
}

class GeneratedInputs : public testing::TestWithParam<Family> {};

TEST_P(GeneratedInputs, SameAsReference) {
    const Family &family = GetParam();
    Rng rng(std::hash<std::string>{}(family.name));
    Events before = reference().events();
    for (int i = 0; i < family.inputs; ++i) {
        std::string input = family.make(rng);
        ASSERT_TRUE(codes_as_reference(input, rng)) << family.name << " input " << i;
    }
    family.aim(before, reference().events());
}

// The same source is built against each build of the encoder, which
// LZW_BUILD names.
INSTANTIATE_TEST_SUITE_P(
    Lzw, GeneratedInputs,
    testing::Values(Family{"few_bytes", 3000, few_bytes, no_aim},
                    Family{"key_zero_elsewhere", 800, key_zero_elsewhere, key_zero_moves},
                    Family{"clears_anywhere", 1000, clears_anywhere, clears_at_every_place},
                    Family{"filled_at_check", 80, filled_at_check, fills_at_checks},
                    Family{"frozen_then_changes", 300, frozen_then_changes, no_aim},
                    Family{"long_codes", 120, long_codes, no_aim},
                    Family{"repeats", 800, repeats, no_aim},
                    Family{"program_like", 400, program_like, no_aim},
                    Family{"past_the_move", 5, past_the_move, no_aim}),
    [](const auto &p) { return std::string(LZW_BUILD) + "_" + p.param.name; });

// A stream that is never finished leaves the codes of its last group in the
// group buffer, where the padding of a later clear code can show them: a
// group cut short of 7 codes of 12 bits reaches byte 10, which is padding
// in a stream whose first clear code comes early in its first group of 11
// bits. Both streams are found by trying, as the reference counts; the
// reference that finished the first stream gives another second stream.
class UnfinishedStreams : public testing::TestWithParam<const char *> {};

std::string ends_inside_a_group_of_12_bits(Rng &rng) {
    for (;;) {
        std::string input = random_bytes(between(2000, 3500, rng), rng);
        ReferenceEncoder scout;
        std::string stream;
        scout.encode(input, stream);
        auto parsed = lzw_test::parse_stream(stream);
        if (parsed.codes.size() % 8 == 0 && parsed.groups.back().width == 12)
            return input; // its last code is the one lzw_finish emits
    }
}

std::string clears_early_in_its_first_group_of_11_bits(Rng &rng) {
    for (;;) {
        std::string input(between(2000, 8000, rng), static_cast<char>(rng() % 3));
        input += words(between(0, 3000, rng), between(2, 7, rng), rng);
        input += random_bytes(between(200, 3200, rng), rng);
        input += std::string(between(0, 4000, rng), 'z');
        input += random_bytes(between(0, 4000, rng), rng);
        ReferenceEncoder scout;
        std::string stream;
        scout.encode(input, stream);
        auto groups = lzw_test::parse_stream(stream).groups;
        for (std::size_t g = 0; g < groups.size() && g <= 96; ++g)
            if (groups[g].ends_run) {
                if (g == 96 && groups[g].codes <= 7)
                    return input;
                break;
            }
    }
}

TEST_P(UnfinishedStreams, LeaveTheirLastGroupToTheNext) {
    Rng rng(17);
    for (int i = 0; i < 3; ++i) {
        std::string unfinished = ends_inside_a_group_of_12_bits(rng);
        std::string next = clears_early_in_its_first_group_of_11_bits(rng);

        std::string discarded;
        reference().encode_unfinished(unfinished, discarded);
        std::string want;
        reference().encode(next, want);
        ReferenceEncoder finished_first;
        finished_first.encode(unfinished, discarded);
        std::string other;
        finished_first.encode(next, other);
        ASSERT_NE(want, other) << "the case no longer shows the unfinished group";

        auto out = std::make_unique<OutStream>();
        out_open_drain(out.get(), append_to_string, &discarded);
        lzw_start(out.get());
        lzw_put_block(reinterpret_cast<const unsigned char *>(unfinished.data()), unfinished.size(),
                      out.get());
        out_flush(out.get());
        std::string got = encode(next, Feed::Block, rng);
        EXPECT_EQ(got, want) << "pair " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lzw, UnfinishedStreams, testing::Values(LZW_BUILD),
                         [](const auto &p) { return std::string(p.param); });

} // namespace
