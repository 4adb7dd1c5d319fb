// SPDX-License-Identifier: ISC
// The LZW encoder: bytes in, one at a time; a stream of 9- to 12-bit codes
// out, after the header byte, with the dictionary cleared whenever the
// latest interval of about 2048 input bytes produced more output than the
// first interval after the last clear.
//
// One encoder per process, in static storage; it allocates nothing. Call
// lzw_start once, lzw_put_byte for every input byte (or lzw_put_block for
// blocks of them, in any mix), then lzw_finish once. The encoder only puts
// bytes into the stream, packing whole groups in its buffer: the caller
// flushes and closes it and looks at the outcome of the writes. There is no
// failure path.
//
// How it is fast and yet writes the stream of the format's own table:
// - a direct table of a cell per key (2 MiB) answers a lookup with one load;
//   the first 256 KiB of a stream use a small hashed table instead, so that
//   small inputs touch little memory, and a clear forgets only the run's
//   entries;
// - the format's table shows only through its key 0, and only once a key 0
//   lies outside slot 0: only then is the real layout followed;
// - the growing dictionary is coded without a branch on the match where
//   matches end anywhere; runs of repeated long codes are skipped;
// - once the dictionary is full, chunks of the input are parsed side by
//   side and joined to the true parse where it meets theirs.
// The codes are packed in whole groups.
#pragma once

#include "out_stream.h"

#include <cstddef>
#include <cstdint>

// Resets the encoder and writes the header byte.
void lzw_start(OutStream *output);

// Takes one input byte (0 to 255); emits at most one dictionary code and,
// at a rate check, possibly the clear code.
void lzw_put_byte(unsigned char byte, OutStream *output);

// Takes a block of input bytes: the same as lzw_put_byte for each of them in
// turn, only faster.
void lzw_put_block(const unsigned char *bytes, std::size_t count, OutStream *output);

// Emits the pending code and the last, partial group. Returns the number of
// bytes written, the header included.
int64_t lzw_finish(OutStream *output);
