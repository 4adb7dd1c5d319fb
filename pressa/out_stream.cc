// SPDX-License-Identifier: ISC
#include "out_stream.h"

#include "file_pair.h"

#include <cerrno>

// Sets up a buffered stream for one of two destinations and empties its buffer there; the first
// failure sticks, so later flushes write nothing and keep returning false.
void out_open_fd(OutStream *stream, int fd) {
    stream->used = 0;
    stream->fd = fd;
    stream->drain = nullptr;
    stream->drain_context = nullptr;
    stream->failed = false;
    stream->error = 0;
    stream->written = 0;
}

void out_open_drain(OutStream *stream, OutDrain drain, void *context) {
    out_open_fd(stream, -1);
    stream->drain = drain;
    stream->drain_context = context;
}

bool out_flush(OutStream *stream) {
    if (stream->used > 0 && !stream->failed) {
        bool ok = stream->fd >= 0
                      ? write_all(stream->fd, stream->buffer, stream->used)
                      : stream->drain(stream->drain_context, stream->buffer, stream->used);
        if (ok)
            stream->written += static_cast<int64_t>(stream->used);
        else {
            stream->failed = true;
            stream->error = errno;
        }
    }
    // The buffer counts as empty even after a failure, so out_put, which flushes only when it is
    // full, still has room for its byte.
    stream->used = 0;
    return !stream->failed;
}
