// SPDX-License-Identifier: ISC
// The encoder's and the decoder's inner loops in memory, 4 MiB of each kind
// of data, with no system calls: what bench.py's whole-process figures are
// made of.
#include "lzw.h"
#include "unlzw.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::size_t SAMPLE = 4 << 20;

std::string text_sample() {
    static const char *words[] = {"the ",    "report ", "of ",     "a ",    "slide ",   "chart ",
                                  "data ",   "window ", "font ",   "and ",  "present ", "network ",
                                  "user's ", "file, ",  "device ", "12.5 ", "1992 ",    "is ",
                                  "in ",     "to ",     "for\n",   "with ", "which ",   "this "};
    std::mt19937 rng(1);
    std::string s;
    while (s.size() < SAMPLE)
        s += words[rng() % (sizeof words / sizeof *words)];
    s.resize(SAMPLE);
    return s;
}

// A large program that every machine that builds this has, and not this
// benchmark itself, whose bytes change with every build.
std::string executable_sample() {
    std::ifstream f("/usr/bin/cmake", std::ios::binary);
    if (!f)
        f.open("/proc/self/exe", std::ios::binary);
    std::string exe((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string s;
    while (s.size() < SAMPLE)
        s += exe;
    s.resize(SAMPLE);
    return s;
}

std::string random_sample() {
    std::mt19937 rng(2);
    std::string s(SAMPLE, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng());
    return s;
}

const std::string &sample(int kind) {
    static const std::string samples[] = {text_sample(), executable_sample(), random_sample(),
                                          std::string(SAMPLE, '\0')};
    return samples[kind];
}

bool discard(void *, const unsigned char *, std::size_t) {
    return true;
}

bool keep(void *context, const unsigned char *bytes, std::size_t count) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), count);
    return true;
}

std::string encoded(int kind) {
    std::string stream;
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), keep, &stream);
    lzw_start(out.get());
    lzw_put_block(reinterpret_cast<const unsigned char *>(sample(kind).data()), SAMPLE, out.get());
    lzw_finish(out.get());
    out_flush(out.get());
    return stream;
}

void encode_block(benchmark::State &state) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(sample(state.range(0)).data());
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), discard, nullptr);
    // The benchmark loop's own idiom: its variable is never read.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        lzw_start(out.get());
        lzw_put_block(bytes, SAMPLE, out.get());
        benchmark::DoNotOptimize(lzw_finish(out.get()));
        out_flush(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SAMPLE));
}

void encode_by_bytes(benchmark::State &state) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(sample(state.range(0)).data());
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), discard, nullptr);
    // The benchmark loop's own idiom: its variable is never read.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        lzw_start(out.get());
        for (std::size_t i = 0; i < SAMPLE; ++i)
            lzw_put_byte(bytes[i], out.get());
        benchmark::DoNotOptimize(lzw_finish(out.get()));
        out_flush(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SAMPLE));
}

void decode(benchmark::State &state) {
    std::string stream = encoded(static_cast<int>(state.range(0)));
    const auto *bytes = reinterpret_cast<const unsigned char *>(stream.data());
    auto sink = std::make_unique<UnlzwSink>();
    unlzw_sink_open(sink.get(), discard, nullptr);
    // The benchmark loop's own idiom: its variable is never read.
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        unlzw_start();
        benchmark::DoNotOptimize(unlzw_feed(bytes, stream.size(), sink.get()));
        benchmark::DoNotOptimize(unlzw_end(sink.get()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SAMPLE));
}

void kinds(benchmark::internal::Benchmark *b) {
    b->ArgName("kind")->DenseRange(0, 3); // text, executable, random, zeros
}

} // namespace

BENCHMARK(encode_block)->Apply(kinds);
BENCHMARK(encode_by_bytes)->Apply(kinds);
BENCHMARK(decode)->Apply(kinds);

BENCHMARK_MAIN();
