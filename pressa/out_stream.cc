// SPDX-License-Identifier: ISC
#include "out_stream.h"

#include <cerrno>

// Collects bytes and hands them to the drain in blocks; the first failed block marks the stream,
// after which flushing discards bytes instead of writing them.
void out_open_drain(OutStream *stream, OutDrain drain, void *context) {
    stream->used = 0;
    stream->drain = drain;
    stream->drain_context = context;
    stream->failed = false;
    stream->error = 0;
    stream->written = 0;
}

bool out_flush(OutStream *stream) {
    if (stream->used > 0 && !stream->failed) {
        if (stream->drain(stream->drain_context, stream->buffer, stream->used))
            stream->written += static_cast<std::int64_t>(stream->used);
        else {
            stream->failed = true;
            stream->error = errno;
        }
    }
    // Emptied after a failure too, so that out_put has room again.
    stream->used = 0;
    return !stream->failed;
}
