// SPDX-License-Identifier: ISC
#include "lzw_stream_parser.h"

#include <set>
#include <utility>

namespace lzw_test {

namespace {

// Splits a compressed stream into its groups and codes, and builds on that to check padding.
// parse_stream goes group by group: width_at gives the width from the position in the run, bits_at
// extracts each code, and a clear code sets the position back to 1. check_clear_padding replays
// the parsed groups through a model of the encoder's buffer. distinct_pairs stands apart and makes
// input for the encoder.
int width_at(int position) {
    return position <= 256 ? 9 : position <= 768 ? 10 : position <= 1792 ? 11 : 12;
}

// Codes lie lowest bit first: the second 9-bit code covers bits 9 to 17, from bit 1 of byte 1 to
// bit 1 of byte 2. The caller makes sure that those bytes exist.
int bits_at(const std::string &s, std::size_t offset, int first_bit, int width) {
    int code = 0;
    for (int b = 0; b < width; ++b) {
        int bit = first_bit + b;
        unsigned char byte =
            static_cast<unsigned char>(s[offset + static_cast<std::size_t>(bit / 8)]);
        code |= ((byte >> (bit % 8)) & 1) << b;
    }
    return code;
}

} // namespace

ParsedStream parse_stream(const std::string &s) {
    ParsedStream out;
    if (s.empty() || static_cast<unsigned char>(s[0]) != 0x0C) {
        out.error = "no header byte";
        return out;
    }
    std::size_t pos = 1;
    int position = 1;
    while (pos < s.size()) {
        ParsedGroup g;
        // One width serves the whole group, because the last positions of each width, 256, 768 and
        // 1792, are multiples of 8.
        g.width = width_at(position);
        g.offset = pos;
        std::size_t available = s.size() - pos;
        int j = 0;
        for (; j < 8; ++j) {
            if (static_cast<std::size_t>(j + 1) * static_cast<std::size_t>(g.width) > available * 8)
                break;
            int code = bits_at(s, pos, j * g.width, g.width);
            out.codes.push_back(code);
            ++position;
            // position has already moved on, so this excludes a 256 that is the first code of its
            // run.
            if (code == 256 && position > 2) {
                g.ends_run = true;
                // The break skips the loop's own increment, and the clear code has to be counted.
                ++j;
                break;
            }
        }
        g.codes = j;
        g.used = static_cast<std::size_t>((j * g.width + 7) / 8);
        // A clear as the third 9-bit code uses 27 bits, so used is 4 while the group still takes 9
        // bytes. Only the stream's last group may be shorter than its width.
        if (g.ends_run || j == 8) {
            g.bytes = static_cast<std::size_t>(g.width);
        } else {
            g.bytes = g.used;
            // Catches bytes too few to hold a code: one leftover byte gives no codes and a length
            // of 0.
            if (g.bytes != available) {
                out.error = "the last group does not end the stream";
                return out;
            }
        }
        if (g.bytes > available) {
            out.error = "a group is cut short by the end of the stream";
            return out;
        }
        if (g.ends_run)
            position = 1;
        out.groups.push_back(g);
        pos += g.bytes;
    }
    return out;
}

std::string check_clear_padding(const std::string &stream) {
    ParsedStream parsed = parse_stream(stream);
    if (!parsed.error.empty())
        return parsed.error;
    unsigned char shadow[12] = {};
    for (const ParsedGroup &g : parsed.groups) {
        if (g.ends_run) {
            for (std::size_t i = g.used; i < g.bytes; ++i) {
                auto byte = static_cast<unsigned char>(stream[g.offset + i]);
                if (byte != shadow[i])
                    return "padding byte " + std::to_string(i) + " of the group at offset " +
                           std::to_string(g.offset) + " is " + std::to_string(byte) +
                           ", the group buffer held " + std::to_string(shadow[i]);
            }
        }
        // Updated only after the comparison, so padding is held against earlier groups. A short
        // group replaces just the bytes it has.
        for (std::size_t i = 0; i < g.bytes; ++i)
            shadow[i] = static_cast<unsigned char>(stream[g.offset + i]);
    }
    return "";
}

std::string distinct_pairs(std::size_t length) {
    // A random walk over the bytes 1 to 255 that never takes a pair twice;
    // for the few thousand bytes the tests need, no byte runs out of pairs.
    std::set<std::pair<int, int>> used;
    std::string out;
    unsigned state = 12345;
    int current = 1;
    out.push_back(static_cast<char>(current));
    while (out.size() < length) {
        state = state * 1103515245u + 12345u;
        int next = static_cast<int>((state >> 16) % 255) + 1;
        // Steps through 1 to 255, going from 255 back to 1, until the pair is new.
        while (used.count({current, next}) != 0)
            next = next % 255 + 1;
        used.insert({current, next});
        out.push_back(static_cast<char>(next));
        current = next;
    }
    return out;
}

} // namespace lzw_test
