// SPDX-License-Identifier: ISC
// Constants of the compressed stream: what the encoder writes and any reader
// of the stream relies on.
//
// A stream is one header byte followed by groups of eight codes. A code at
// position k of its run (k from 1, the clear code included) is 9 bits wide for
// k <= 256, 10 bits for k <= 768, 11 bits for k <= 1792 and 12 bits after that.
// Codes are packed least significant bit first; a complete group of width w is
// exactly w bytes. The group that holds a clear code is written at full length
// whatever it holds after the clear code; the last group of the stream stops
// at the byte that holds its last bit.
#pragma once

namespace lzw_format {

constexpr unsigned char HEADER_BYTE = 0x0C; // also the largest code width
constexpr int FIRST_WIDTH = 9;
constexpr int LARGEST_WIDTH = 12;
constexpr int CLEAR = 256;       // ends its run
constexpr int FIRST_ENTRY = 257; // the first dictionary entry of a run
constexpr int CODE_LIMIT = 4096; // no code reaches this
constexpr int GROUP_CODES = 8;   // codes per group

// Positions (1-based, within a run) of the last code of each narrower width.
constexpr int LAST_POSITION_OF_WIDTH_9 = 256;
constexpr int LAST_POSITION_OF_WIDTH_10 = 768;
constexpr int LAST_POSITION_OF_WIDTH_11 = 1792;

} // namespace lzw_format
