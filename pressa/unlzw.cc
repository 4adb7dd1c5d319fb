// SPDX-License-Identifier: ISC
#include "unlzw.h"

#include "lzw_format.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace lzw_format;

constexpr int LAST_ENTRY = CODE_LIMIT - 1;
// A run's dictionary is full once its position passes this; positions beyond
// it are only counted up to here, since nothing changes after it.
constexpr int LAST_CREATING_POSITION = LAST_ENTRY - (FIRST_ENTRY - 2);
// The longest string a code can stand for, and what a copy may write past it.
constexpr std::size_t LONGEST_STRING = LAST_CREATING_POSITION + 1;
constexpr std::size_t COPY_CHUNK = 16;
constexpr std::size_t HEAD_BYTES = 8;
// Restored bytes kept in the sink after they are drained, to copy from.
constexpr std::size_t HISTORY = 1 << 16;
// A whole group read at once may load this many bytes from its start.
constexpr std::size_t GROUP_READ = LARGEST_WIDTH + 8;

static_assert(UNLZW_SINK_BUFFER_SIZE >= 2 * HISTORY + LONGEST_STRING + COPY_CHUNK);

// Each entry is its prefix code followed by one byte; its length is kept so
// that a string can be written back to front.
uint16_t prefix_of[CODE_LIMIT];
unsigned char last_byte_of[CODE_LIMIT];
// The first HEAD_BYTES bytes of each entry's string, the first one lowest.
uint64_t head_of[CODE_LIMIT];
uint16_t length_of[CODE_LIMIT];
// Where the code's string was last restored (counted in restored bytes): the
// string can be copied from there while the sink still holds it. Set when an
// entry is made, and read only for strings longer than HEAD_BYTES, so that
// a new stream need not clear it (a small one touches only the part it uses).
uint64_t seen_at[CODE_LIMIT];

enum class Stage { Header, Codes, Failed };
Stage stage;
UnlzwResult failure;

uint64_t bits;    // bits read and not yet taken, lowest first
int bit_count;    // how many of them
int width;        // width of the next code
int group_codes;  // codes taken from the current group
int group_bytes;  // bytes read of the current group
int padding_left; // bytes of a cut-short group still to skip
int64_t runs;

// Where the codes of a run stand, with what the next code needs of the one
// before it: kept apart so that the loop over whole groups can hold it all
// in registers.
struct RunState {
    int position;                // position of the next code in its run, from 1
    int previous_code;           // the code before this one in the run
    std::size_t previous_length; // its string's length
    uint64_t previous_head;      // its string's first bytes
    uint64_t previous_at;        // where its string was just restored
};
RunState run;

int width_at(int k) {
    if (k <= LAST_POSITION_OF_WIDTH_9)
        return 9;
    if (k <= LAST_POSITION_OF_WIDTH_10)
        return 10;
    if (k <= LAST_POSITION_OF_WIDTH_11)
        return 11;
    return LARGEST_WIDTH;
}

void start_run() {
    width = FIRST_WIDTH;
    run.position = 1;
    group_codes = 0;
    group_bytes = 0;
    ++runs;
}

bool drain_new_bytes(UnlzwSink *sink) {
    std::size_t n = sink->used - sink->drained;
    if (n > 0 && !sink->failed && !sink->drain(sink->context, sink->buffer + sink->drained, n))
        sink->failed = true;
    sink->drained = sink->used;
    return !sink->failed;
}

// The sink's fill level, held apart from it while codes are taken so that
// it can stay in registers (the restored bytes could alias it otherwise).
struct Restored {
    UnlzwSink *sink;
    unsigned char *buffer;
    std::size_t used;
    uint64_t base;
};

Restored restored_view(UnlzwSink *sink) {
    return {sink, sink->buffer, sink->used, sink->base};
}

void store_view(const Restored &to) {
    to.sink->used = to.used;
    to.sink->base = to.base;
}

// Room for the strings of a whole group, the longest possible each.
constexpr std::size_t GROUP_ROOM = GROUP_CODES * LONGEST_STRING + COPY_CHUNK;

// Makes room for a group's strings: drains what is new and keeps the latest
// HISTORY bytes at the front of the buffer.
inline void make_room(Restored &to) {
    if (UNLZW_SINK_BUFFER_SIZE - to.used >= GROUP_ROOM)
        return;
    UnlzwSink *sink = to.sink;
    store_view(to);
    drain_new_bytes(sink);
    std::size_t keep = sink->used < HISTORY ? sink->used : HISTORY;
    std::memmove(sink->buffer, sink->buffer + sink->used - keep, keep);
    sink->base += sink->used - keep;
    sink->used = keep;
    sink->drained = keep;
    to = restored_view(sink);
}

// Restores the string of a valid code at the end of the sink, which has
// room for it, and makes it the previous code. Its first eight bytes come
// from head_of, held apart from the restored bytes: copying short strings
// from bytes written a moment ago would wait for those writes to reach
// memory. The rest is copied from where the string was last restored, all
// but its last byte (a code may name the entry it has just created, whose
// last byte is only now written); when the sink no longer holds it, the
// string is written back to front along its prefixes.
inline void put_string(int code, RunState &r, Restored &to) {
    std::size_t length = length_of[code];
    uint64_t head = head_of[code];
    unsigned char *out = to.buffer + to.used;
    std::memcpy(out, &head, sizeof head);
    if (length > HEAD_BYTES) {
        uint64_t from = seen_at[code] - to.base;
        if (from < to.used) {
            // The source ends before out, so chunks read past the string's
            // end only read bytes that do not matter. Those bytes may lie in
            // what this copy writes, so the chunks are moved, not copied.
            const unsigned char *in = to.buffer + from;
            std::size_t n = HEAD_BYTES;
            do {
                std::memmove(out + n, in + n, COPY_CHUNK);
                n += COPY_CHUNK;
            } while (n + 1 < length);
            out[length - 1] = last_byte_of[code];
        } else {
            unsigned char *at = out + length - 1;
            int c = code;
            while (c >= FIRST_ENTRY) {
                *at-- = last_byte_of[c];
                c = prefix_of[c];
            }
            *at = static_cast<unsigned char>(c);
        }
    }
    uint64_t at = to.base + to.used;
    seen_at[code] = at;
    to.used += length;
    r.previous_code = code;
    r.previous_length = length;
    r.previous_head = head;
    r.previous_at = at;
}

// Takes one code (not a clear code ending the run) at the current position.
// Returns false and sets failure when the code cannot stand there.
inline bool take_code(int code, RunState &r, Restored &to) {
    if (r.position == 1) {
        if (code >= CLEAR) {
            failure = UNLZW_BAD_FIRST_CODE;
            return false;
        }
        ++r.position;
        put_string(code, r, to);
        return true;
    }
    // The code at position k creates entry 255 + k while that is at most 4095,
    // and may name that very entry.
    if (r.position <= LAST_CREATING_POSITION) {
        int created = FIRST_ENTRY - 2 + r.position;
        if (code > created) {
            failure = UNLZW_UNKNOWN_CODE;
            return false;
        }
        uint64_t first = (code == created ? r.previous_head : head_of[code]) & 0xFF;
        prefix_of[created] = static_cast<uint16_t>(r.previous_code);
        last_byte_of[created] = static_cast<unsigned char>(first);
        length_of[created] = static_cast<uint16_t>(r.previous_length + 1);
        head_of[created] = r.previous_head |
                           (r.previous_length < HEAD_BYTES ? first << (8 * r.previous_length) : 0);
        // Its string is the previous one's and the byte restored after it.
        seen_at[created] = r.previous_at;
        ++r.position;
    }
    put_string(code, r, to);
    return true;
}

UnlzwResult fail(UnlzwResult result) {
    stage = Stage::Failed;
    failure = result;
    return result;
}

inline uint64_t load_le64(const unsigned char *p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v; // the machines this builds for are little-endian
}

constexpr int GROUP_DAMAGED = -1;

// Takes the codes of one whole group of W-bit codes. Returns GROUP_CODES,
// or the index of a clear code that ends the run (the rest of the group is
// padding), or GROUP_DAMAGED with failure set.
template <int W> inline int take_group(const unsigned char *at, RunState &r, Restored &to) {
    constexpr uint64_t MASK = (uint64_t{1} << W) - 1;
#pragma GCC unroll 8
    for (int j = 0; j < GROUP_CODES; ++j) {
        int code = static_cast<int>((load_le64(at + (j * W >> 3)) >> (j * W & 7)) & MASK);
        if (code == CLEAR && r.position > 1)
            return j;
        if (!take_code(code, r, to))
            return GROUP_DAMAGED;
    }
    return GROUP_CODES;
}

// Decodes whole groups while at least a group and its read-ahead are left
// and no group is under way; returns false on a damaged stream.
bool take_groups(const unsigned char *&at, const unsigned char *end, UnlzwSink *sink) {
    RunState r = run;
    Restored to = restored_view(sink);
    int w = width;
    bool ok = true;
    while (static_cast<std::size_t>(end - at) >= GROUP_READ) {
        make_room(to);
        int taken = w == 9    ? take_group<9>(at, r, to)
                    : w == 10 ? take_group<10>(at, r, to)
                    : w == 11 ? take_group<11>(at, r, to)
                              : take_group<12>(at, r, to);
        if (taken == GROUP_DAMAGED) {
            ok = false;
            break;
        }
        if (taken == GROUP_CODES) {
            at += w;
            w = width_at(r.position);
            continue;
        }
        // The rest of CLEAR's byte is zero; the rest of its group is padding
        // that means nothing.
        int last_bit = (taken + 1) * w;
        if ((last_bit & 7) != 0 && (at[last_bit >> 3] >> (last_bit & 7)) != 0) {
            failure = UNLZW_STRAY_BITS;
            ok = false;
            break;
        }
        at += w;
        run = r;
        start_run();
        r = run;
        w = width;
    }
    run = r;
    width = w;
    store_view(to);
    return ok;
}

} // namespace

void unlzw_sink_open(UnlzwSink *sink, UnlzwDrain drain, void *context) {
    sink->used = 0;
    sink->drained = 0;
    sink->base = 0;
    sink->drain = drain;
    sink->context = context;
    sink->failed = false;
}

void unlzw_start() {
    for (int c = 0; c < CLEAR; ++c) {
        head_of[c] = static_cast<unsigned char>(c);
        last_byte_of[c] = static_cast<unsigned char>(c);
        length_of[c] = 1;
    }
    stage = Stage::Header;
    failure = UNLZW_OK;
    bits = 0;
    bit_count = 0;
    padding_left = 0;
    run = RunState{};
    runs = 0;
    start_run();
}

UnlzwResult unlzw_feed(const unsigned char *bytes, std::size_t count, UnlzwSink *sink) {
    if (stage == Stage::Failed)
        return failure;
    const unsigned char *at = bytes;
    const unsigned char *end = bytes + count;
    if (stage == Stage::Header && at < end) {
        if (*at++ != HEADER_BYTE)
            return fail(UNLZW_BAD_HEADER);
        stage = Stage::Codes;
    }
    while (at < end) {
        if (padding_left > 0) {
            std::size_t skip = std::min(static_cast<std::size_t>(padding_left),
                                        static_cast<std::size_t>(end - at));
            at += skip;
            padding_left -= static_cast<int>(skip);
            continue;
        }
        // Between groups, whole groups go at once; a group that the piece
        // cuts, or the last bytes of the piece, go a byte at a time.
        if (group_codes == 0 && bit_count == 0 &&
            static_cast<std::size_t>(end - at) >= GROUP_READ) {
            if (!take_groups(at, end, sink))
                return fail(failure);
            continue;
        }
        bits |= static_cast<uint64_t>(*at++) << bit_count;
        bit_count += 8;
        ++group_bytes;
        while (bit_count >= width) {
            int code = static_cast<int>(bits & ((1u << width) - 1));
            bits >>= width;
            bit_count -= width;
            if (code == CLEAR && run.position > 1) {
                if (bits != 0)
                    return fail(UNLZW_STRAY_BITS);
                padding_left = width - group_bytes;
                bit_count = 0;
                start_run();
                break;
            }
            Restored to = restored_view(sink);
            make_room(to);
            bool taken = take_code(code, run, to);
            store_view(to);
            if (!taken)
                return fail(failure);
            if (++group_codes == GROUP_CODES) {
                group_codes = 0;
                group_bytes = 0;
                width = width_at(run.position);
            }
        }
    }
    if (sink->failed)
        return fail(UNLZW_WRITE_FAILED);
    return UNLZW_OK;
}

UnlzwResult unlzw_end(UnlzwSink *sink) {
    if (stage == Stage::Failed)
        return failure;
    if (stage == Stage::Header)
        return fail(UNLZW_EMPTY);
    // The last group stops at the byte that holds its last code's last bit.
    if (padding_left > 0 || bit_count >= 8)
        return fail(UNLZW_TRUNCATED);
    if (bits != 0)
        return fail(UNLZW_STRAY_BITS);
    if (!drain_new_bytes(sink))
        return fail(UNLZW_WRITE_FAILED);
    return UNLZW_OK;
}

int64_t unlzw_runs() {
    return runs;
}

const char *unlzw_result_text(UnlzwResult result) {
    switch (result) {
    case UNLZW_OK:
        return "no error";
    case UNLZW_EMPTY:
        return "it is empty";
    case UNLZW_BAD_HEADER:
        return "its first byte is not the header byte 0x0C";
    case UNLZW_BAD_FIRST_CODE:
        return "a run of codes starts with a code that is not a byte value";
    case UNLZW_UNKNOWN_CODE:
        return "a code names a dictionary entry that does not exist yet";
    case UNLZW_TRUNCATED:
        return "it ends inside a group of codes";
    case UNLZW_STRAY_BITS:
        return "bits outside every code are not zero";
    case UNLZW_WRITE_FAILED:
        return "the restored data could not be written";
    }
    return "unknown error";
}
