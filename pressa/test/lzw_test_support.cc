// SPDX-License-Identifier: ISC
#include "lzw_test_support.h"

#include "lzw.h"

#include <algorithm>
#include <memory>
#include <random>

namespace lzw_test {

namespace {

// Runs the encoder and the decoder in memory and makes repeatable sample data. Both directions
// collect their output through this callback, whose context is the target string and which always
// reports success. encode starts the coder, puts each byte, finishes and then flushes; decode
// feeds pieces until one fails and calls unlzw_end only when none did.
bool append_to_string(void *context, const unsigned char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), count);
    return true;
}

} // namespace

std::string encode(const std::string &input) {
    std::string stream;
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), append_to_string, &stream);
    lzw_start(out.get());
    for (char c : input)
        lzw_put_byte(static_cast<unsigned char>(c), out.get());
    lzw_finish(out.get());
    out_flush(out.get());
    return stream;
}

Decoded decode(const std::string &stream, std::size_t piece) {
    Decoded d;
    auto sink = std::make_unique<UnlzwSink>();
    unlzw_sink_open(sink.get(), append_to_string, &d.bytes);
    // The decoder's state is global and reset here, so two decodes must not overlap.
    unlzw_start();
    const auto *bytes = reinterpret_cast<const unsigned char *>(stream.data());
    // piece must be above 0 for the loop to advance. A stream of 10 bytes with piece 4 is fed as
    // 4, 4 and 2.
    for (std::size_t at = 0; at < stream.size() && d.result == UNLZW_OK; at += piece)
        d.result = unlzw_feed(bytes + at, std::min(piece, stream.size() - at), sink.get());
    // Detects a stream that stops too early and drains what the sink still holds; after a failed
    // feed, d.bytes may therefore lack bytes already restored.
    if (d.result == UNLZW_OK)
        d.result = unlzw_end(sink.get());
    // Counting starts at 1, so even an empty stream reports one run.
    d.runs = unlzw_runs();
    return d;
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng());
    return s;
}

std::string text(std::size_t n, unsigned seed, std::size_t vocabulary) {
    static const char *words[] = {"the ",     "report ", "of ",       "a ",        "slide ",
                                  "chart ",   "data ",   "window ",   "font ",     "Brimstar ",
                                  "draw\r\n", "and ",    "present ",  "network ",  "user's ",
                                  "file, ",   "device ", "12.5 ",     "1992 ",     "is ",
                                  "Times ",   "Roman ",  "printer. ", "Helvetica "};
    std::mt19937 rng(seed);
    std::string s;
    // vocabulary must be at least 1, as it is the divisor; values above the list's length are
    // capped.
    while (s.size() < n)
        s += words[rng() % std::min(vocabulary, sizeof words / sizeof *words)];
    // Cuts the last word so that the text is exactly n bytes.
    s.resize(n);
    return s;
}

} // namespace lzw_test
