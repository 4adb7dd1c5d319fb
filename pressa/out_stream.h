// SPDX-License-Identifier: ISC
// The encoder's buffered output byte stream: bytes are put one at a time (the
// encoder also packs its groups straight into buffer, past used, and counts
// them in once complete) and leave in blocks, to a function of the stream's
// owner: the command line writes them to a file, a test keeps them. The
// stream itself knows no file.
//
// A failed write is remembered, with its reason, and never retried; out_flush
// reports it, so a full disk is not mistaken for success.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t OUT_STREAM_BUFFER_SIZE = 1 << 16;

// Takes a block of bytes; returns false, with the reason in errno, when they
// could not be stored.
using OutDrain = bool (*)(void *context, const unsigned char *bytes, std::size_t count);

struct OutStream {
    unsigned char buffer[OUT_STREAM_BUFFER_SIZE];
    std::size_t used;    // bytes waiting in buffer
    OutDrain drain;      // where blocks go
    void *drain_context; // handed to drain
    bool failed;         // a write has failed; nothing more is written
    int error;           // errno of the failed write
    int64_t written;     // bytes that have left the buffer
};

void out_open_drain(OutStream *stream, OutDrain drain, void *context);

// Writes out the buffered bytes; false once any write of the stream failed.
bool out_flush(OutStream *stream);

inline void out_put(OutStream *stream, unsigned char byte) {
    if (stream->used == OUT_STREAM_BUFFER_SIZE)
        out_flush(stream);
    stream->buffer[stream->used++] = byte;
}
