// SPDX-License-Identifier: ISC
// The decoder of the compressed stream, built from the stream's format alone.
//
// It is fed the stream in pieces of any size and writes the restored bytes to
// a sink as soon as they are known. It checks everything a damaged stream can
// break: the header byte, that a run starts with a byte value, that no code
// names an entry beyond the one it would create, and that the stream ends at
// the end of a code (not inside a group cut short by a clear code, and with
// the unused bits of its last byte zero). One decoder per process, in static
// storage; it allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum UnlzwResult {
    UNLZW_OK = 0,
    UNLZW_EMPTY,          // not even the header byte
    UNLZW_BAD_HEADER,     // the first byte is not the header byte
    UNLZW_BAD_FIRST_CODE, // a run starts with a code that is not a byte value
    UNLZW_UNKNOWN_CODE,   // a code names an entry that does not exist yet
    UNLZW_TRUNCATED,      // the stream ends inside a code or a padded group
    UNLZW_STRAY_BITS,     // bits that belong to no code are not zero
    UNLZW_WRITE_FAILED,   // the sink refused the restored bytes
};

constexpr std::size_t UNLZW_SINK_BUFFER_SIZE = 1 << 18;

// Takes a block of restored bytes (at most UNLZW_SINK_BUFFER_SIZE); returns
// false when they could not be stored.
using UnlzwDrain = bool (*)(void *context, const unsigned char *bytes, std::size_t count);

// Where restored bytes collect before they are drained. The latest ones stay
// in the buffer after they have been drained: the decoder copies the strings
// of codes it has already written from there.
struct UnlzwSink {
    unsigned char buffer[UNLZW_SINK_BUFFER_SIZE];
    std::size_t used;    // bytes in buffer
    std::size_t drained; // of them, already handed to drain
    uint64_t base;       // number of restored bytes before buffer[0]
    UnlzwDrain drain;
    void *context;
    bool failed;
};

void unlzw_sink_open(UnlzwSink *sink, UnlzwDrain drain, void *context);

// Starts a new stream.
void unlzw_start();

// Decodes the next piece of the stream. Once a result other than UNLZW_OK has
// been returned, the stream is damaged and later calls return it again.
UnlzwResult unlzw_feed(const unsigned char *bytes, std::size_t count, UnlzwSink *sink);

// Checks that the stream ended cleanly and writes out what the sink holds.
UnlzwResult unlzw_end(UnlzwSink *sink);

// Runs of the stream begun so far: 1 plus the number of clear codes.
int64_t unlzw_runs();

// A short English description of a result, for messages.
const char *unlzw_result_text(UnlzwResult result);
