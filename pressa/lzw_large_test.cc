// SPDX-License-Identifier: ISC
// More than 4 GiB through the encoder and the decoder, streamed, never
// stored: the rate check keeps working once the counters pass 2^31 and 2^32.
#include "lzw.h"
#include "unlzw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint64_t GIB = uint64_t{1} << 30;
constexpr uint64_t TOTAL = 4 * GIB + GIB / 2;
constexpr std::size_t BLOCK = 1 << 16;
constexpr uint64_t PHASE = 64u << 20; // the vocabulary changes this often

// Text-like data whose vocabulary changes every PHASE bytes, so that the
// dictionary goes stale and the rate check has to clear it, all through.
class Source {
  public:
    void fill(unsigned char *out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (word_left_ == 0) {
                state_ ^= state_ << 13;
                state_ ^= state_ >> 7;
                state_ ^= state_ << 17;
                unsigned phase = static_cast<unsigned>(produced_ / PHASE);
                word_base_ = static_cast<unsigned char>(0x20 + (phase % 4) * 0x30 + (state_ >> 60));
                word_left_ = 2 + static_cast<int>((state_ >> 20) % 6);
                word_step_ = static_cast<int>((state_ >> 40) % 3);
            }
            out[i] = static_cast<unsigned char>(word_base_ + word_step_ * word_left_);
            --word_left_;
            ++produced_;
        }
    }

  private:
    uint64_t state_ = 88172645463325252ull;
    uint64_t produced_ = 0;
    unsigned char word_base_ = 0;
    int word_left_ = 0;
    int word_step_ = 0;
};

struct Check {
    Source expected;
    unsigned char want[UNLZW_SINK_BUFFER_SIZE];
    uint64_t restored = 0;
    bool equal = true;
    std::vector<int64_t> runs_at_gib; // runs begun when each GiB was restored
};

bool compare(void *context, const unsigned char *bytes, std::size_t count) {
    auto *c = static_cast<Check *>(context);
    c->expected.fill(c->want, count);
    if (std::memcmp(c->want, bytes, count) != 0)
        c->equal = false;
    uint64_t before = c->restored;
    c->restored += count;
    if (c->restored / GIB != before / GIB)
        c->runs_at_gib.push_back(unlzw_runs());
    return true;
}

struct Pipe {
    UnlzwSink *sink;
    UnlzwResult result = UNLZW_OK;
    uint64_t stream_bytes = 0;
};

bool to_decoder(void *context, const unsigned char *bytes, std::size_t count) {
    auto *p = static_cast<Pipe *>(context);
    p->stream_bytes += count;
    if (p->result == UNLZW_OK)
        p->result = unlzw_feed(bytes, count, p->sink);
    return true;
}

TEST(LzwLarge, MoreThan4GiBRoundTripsWithClearsThroughout) {
    auto check = std::make_unique<Check>();
    auto sink = std::make_unique<UnlzwSink>();
    unlzw_sink_open(sink.get(), compare, check.get());
    unlzw_start();
    Pipe pipe{sink.get()};
    auto out = std::make_unique<OutStream>();
    out_open_drain(out.get(), to_decoder, &pipe);

    Source source;
    std::vector<unsigned char> block(BLOCK);
    lzw_start(out.get());
    for (uint64_t done = 0; done < TOTAL; done += BLOCK) {
        source.fill(block.data(), BLOCK);
        for (unsigned char b : block)
            lzw_put_byte(b, out.get());
    }
    int64_t written = lzw_finish(out.get());
    out_flush(out.get());
    ASSERT_EQ(pipe.result, UNLZW_OK) << unlzw_result_text(pipe.result);
    ASSERT_EQ(unlzw_end(sink.get()), UNLZW_OK);

    EXPECT_TRUE(check->equal);
    EXPECT_EQ(check->restored, TOTAL);
    EXPECT_EQ(static_cast<uint64_t>(written), pipe.stream_bytes);
    ASSERT_EQ(check->runs_at_gib.size(), 4u);
    // The vocabulary changes as often in every GiB, so each GiB sees about as
    // many clears as the first; a counter that wrapped would stop them.
    int64_t first = check->runs_at_gib[0];
    ASSERT_GT(first, 8);
    for (std::size_t g = 1; g < check->runs_at_gib.size(); ++g) {
        int64_t in_this = check->runs_at_gib[g] - check->runs_at_gib[g - 1];
        EXPECT_GT(in_this, first / 2) << "GiB " << g + 1;
        EXPECT_LT(in_this, first * 2) << "GiB " << g + 1;
    }
}

} // namespace
