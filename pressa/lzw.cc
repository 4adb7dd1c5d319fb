// SPDX-License-Identifier: ISC
#include "lzw.h"

#include "lzw_format.h"

#include <cstring>

namespace {

using namespace lzw_format;

constexpr int HASH_SIZE = 5003; // a prime: every probe step visits all slots
constexpr int HASH_SHIFT = 4;   // 8 minus the doublings that take 5003 past 65536
constexpr int CHECK_INTERVAL = 2048;
constexpr int GROUP_BUFFER_SIZE = LARGEST_WIDTH; // one group of the widest codes

// The dictionary. The key of "string of code p, then byte c" is c * 4096 + p;
// -1 marks a free slot. A stored key of 0 (byte 0 after code 0) ends a probe
// as a free slot does, so the table's layout shows in the output: wherever
// it can, it must be kept exactly as it is.
int32_t hash_keys[HASH_SIZE];
uint16_t hash_codes[HASH_SIZE]; // only read where a key is stored

// The layout of hash_keys can only show while a key 0 is stored where a
// probe can meet it. Every probe visits slot (i + 1) * s mod 5003 at its i-th
// step from first slot s, so no probe comes back to slot 0, and a key 0 there
// (where it goes unless another key took slot 0 first) is never met. Until a
// key 0 goes elsewhere, a lookup in hash_keys finds exactly the keys it holds,
// wherever they are; a faster index of the same entries then gives the same
// codes, and hash_keys is not kept. When a key 0 does go elsewhere, the run's
// insertions are replayed into hash_keys, which serves the rest of the run.
//
// The index: open addressing with linear probing over 32768 slots of 4
// bytes. The first slot of "code p, then byte c" is 2p XOR a scramble of c,
// so that a lookup waits for a single XOR after the one before it; the slots
// hold each code as 8p, the byte offset of slot 2p, for the same reason. A
// key is told by its byte and its distance from its first slot, which
// together give back p. A distance that would not fit in a tag moves the run
// to hash_keys, as a key 0 out of slot 0 does.
constexpr int INDEX_BITS = 15;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
constexpr uint32_t FREE_TAG = 0xFFFF;
constexpr uint32_t TAG_STEP = 1 << 8;          // the distance's unit in a tag
constexpr uint32_t LAST_TAG_DISTANCE = 0xFE00; // tags at or past this are not stored
struct IndexSlot {
    uint16_t tag;   // byte + 256 * distance, or FREE_TAG
    uint16_t code8; // the entry's code times 8
};
IndexSlot match_index[1 << INDEX_BITS];
constexpr int KEY_SHIFT = 12;   // a key is byte << 12 | prefix
int32_t entry_keys[CODE_LIMIT]; // the key of each entry of the run
bool sparse_codes;              // the latest interval had few codes: its matches were long
bool exact_table;               // the run looks its keys up in hash_keys

int16_t next_code;    // number of the next entry; stops at 4096
uint16_t prefix_code; // code of the longest string matched so far
int16_t code_width;   // width of the codes being packed
int16_t width_limit;  // the width grows once next_code exceeds this

// What earlier groups left: the padding of a group cut short by the clear
// code repeats it. It is never cleared.
unsigned char group_buffer[GROUP_BUFFER_SIZE];
int16_t group_bits; // bits of the current group already packed
// The current group between two blocks (within a block it is packed in the
// output buffer, eight bytes at a time): its first (group_bits + 7) / 8 bytes
// hold the codes packed so far.
unsigned char group_packing[GROUP_BUFFER_SIZE + 8];

// The rate counters are 64-bit so that inputs past 2 GiB are checked like
// small ones.
int64_t in_count;     // input bytes taken, the first one included
int64_t out_count;    // output bytes written, the header included
int64_t next_check;   // the rate check runs at the first code from here on
int64_t out_at_check; // out_count after the previous check
int64_t baseline;     // output of the reference interval; 0 when none yet

int16_t clear_pending; // set only while the clear code is being emitted
bool awaiting_first;   // no input byte has arrived yet

constexpr unsigned char LOW_MASK[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

inline void store_le64(unsigned char *p, uint64_t v) {
    std::memcpy(p, &v, sizeof v); // the machines this builds for are little-endian
}

inline int width_limit_of(int width) {
    return width == LARGEST_WIDTH ? CODE_LIMIT : (1 << width) - 1;
}

void write_bytes(const unsigned char *bytes, int count, OutStream *output) {
    for (int i = 0; i < count; ++i)
        out_put(output, bytes[i]);
}

// Writes the first count bytes of the group: packed codes up to packed,
// then what group_buffer holds beyond them.
void write_group(int packed, int count, OutStream *output) {
    std::memcpy(group_buffer, group_packing, static_cast<std::size_t>(packed));
    write_bytes(group_buffer, count, output);
    out_count += count;
}

// Packs one code into the group and writes groups as they complete; the
// code -1 writes the last, partial group instead. The block loops pack
// ordinary codes themselves, the same way.
void lzw_emit_code(int code, OutStream *output) {
    if (code < 0) {
        int n = (group_bits + 7) / 8;
        if (group_bits > 0)
            write_group(n, n, output);
        else
            out_count += n;
        group_bits = 0;
        return;
    }

    int w = code_width;
    int p = group_bits >> 3;
    int r = group_bits & 7;
    store_le64(group_packing + p,
               (group_packing[p] & LOW_MASK[r]) | (static_cast<uint64_t>(code) << r));
    group_bits = static_cast<int16_t>(group_bits + w);
    if (group_bits == 8 * w) {
        write_group(w, w, output);
        group_bits = 0;
    }

    // The width changes only after the code that crossed the limit has gone
    // out at the old width.
    if (next_code > width_limit || clear_pending > 0) {
        if (group_bits > 0)
            write_group((group_bits + 7) / 8, w, output);
        group_bits = 0;
        if (clear_pending) {
            code_width = FIRST_WIDTH;
            width_limit = static_cast<int16_t>(width_limit_of(FIRST_WIDTH));
            clear_pending = 0;
        } else {
            ++code_width;
            width_limit = static_cast<int16_t>(width_limit_of(code_width));
        }
    }
}

void clear_hash_keys() {
    std::memset(hash_keys, 0xFF, sizeof hash_keys);
}

// A new run starts with an empty index.
void clear_index() {
    std::memset(match_index, 0xFF, sizeof match_index);
    exact_table = false;
}

// The rate check: the first check after a start or a clear records the
// interval's output; a later interval that produces more clears the dictionary.
void lzw_check_rate(OutStream *output) {
    // Few bytes out in the interval: matches are long, which the block
    // loops are told.
    sparse_codes = (out_count - out_at_check) * 16 < CHECK_INTERVAL;
    next_check = in_count + CHECK_INTERVAL;
    if (baseline == 0) {
        baseline = out_count - out_at_check;
    } else if (out_count - out_at_check > baseline) {
        clear_hash_keys();
        clear_index();
        next_code = FIRST_ENTRY;
        clear_pending = 1;
        lzw_emit_code(CLEAR, output);
        baseline = 0;
    }
    out_at_check = out_count;
}

// The slot of hash_keys where a probe for key stops: the key's own slot,
// or a free one (or one holding the key 0) where it may be stored.
inline int probe_hash_keys(int32_t key, int byte, int prefix) {
    int slot = (byte << HASH_SHIFT) ^ prefix;
    if (hash_keys[slot] == key || hash_keys[slot] < 0)
        return slot;
    int step = slot == 0 ? 1 : HASH_SIZE - slot;
    for (;;) {
        slot -= step;
        if (slot < 0)
            slot += HASH_SIZE;
        if (hash_keys[slot] == key || hash_keys[slot] <= 0)
            return slot; // the key, a free slot, or the stored key 0
    }
}

// Puts the run's entries, the newest included, into hash_keys in the order
// they were made: each one then lands where it would have landed had
// hash_keys been kept all along, since no lookup could tell the difference.
void replay_into_hash_keys() {
    clear_hash_keys();
    for (int code = FIRST_ENTRY; code < next_code; ++code) {
        int32_t key = entry_keys[code];
        int slot = probe_hash_keys(key, key >> KEY_SHIFT, key & (CODE_LIMIT - 1));
        hash_codes[slot] = static_cast<uint16_t>(code);
        hash_keys[slot] = key;
    }
    exact_table = true;
}

inline uint16_t read_u16(const unsigned char *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The byte's share of a slot, scrambled: it costs nothing while the prefix
// is still being looked up.
inline uint32_t scramble(uint32_t byte) {
    return (byte * 0x9E3779B1u) >> (32 - INDEX_BITS);
}

// The coder's state while it runs through a block, in locals that the
// compiler can keep in registers; load() and store() move it to and from the
// static state, which the rate check, the clear and the end work on.
struct BlockCoder {
    // Room the output buffer keeps free for the group being packed, whose
    // eight-byte stores reach past its end.
    static constexpr std::size_t GROUP_ROOM = 2 * GROUP_BUFFER_SIZE;
    static constexpr std::size_t NOT_HELD = ~std::size_t{0};

    OutStream *output;
    unsigned char *out; // the output buffer; the group is packed in place
    uint32_t prefix;
    int next;
    int width;
    int limit;
    int fill;         // complete bytes of the group packed so far
    int pending_bits; // bits packed beyond them, in pending
    uint64_t pending;
    std::size_t used; // bytes in the output buffer
    int64_t written;  // out_count
    int64_t in_base;  // in_count before the block's first byte
    int64_t check_at; // index of the byte whose code runs the rate check
    // Where in the output buffer the latest group of each width went since
    // group_buffer was last brought up to date: it is only needed at a clear
    // and at the end, and reading each group back as it completes would wait
    // for its stores.
    std::size_t latest_group[LARGEST_WIDTH - FIRST_WIDTH + 1];

    void load(OutStream *stream, std::size_t at) {
        output = stream;
        out = stream->buffer;
        prefix = prefix_code;
        next = next_code;
        width = code_width;
        limit = width_limit;
        fill = group_bits >> 3;
        pending_bits = group_bits & 7;
        pending = group_packing[fill] & LOW_MASK[pending_bits];
        if (OUT_STREAM_BUFFER_SIZE - stream->used < GROUP_ROOM)
            out_flush(stream);
        used = stream->used;
        std::memcpy(out + used, group_packing, 2 * 8);
        written = out_count;
        in_base = in_count - static_cast<int64_t>(at);
        check_at = next_check - in_base - 1;
        for (std::size_t &g : latest_group)
            g = NOT_HELD;
    }

    // The groups go into group_buffer in the order they were written: all of
    // them since the last time belong to one run, whose widths only grow.
    void update_group_buffer() {
        for (int w = FIRST_WIDTH; w <= LARGEST_WIDTH; ++w) {
            std::size_t &g = latest_group[w - FIRST_WIDTH];
            if (g != NOT_HELD)
                std::memcpy(group_buffer, out + g, static_cast<std::size_t>(w));
            g = NOT_HELD;
        }
    }

    // Saves the state as it stands after the bytes before index at.
    void store(std::size_t at) {
        update_group_buffer();
        std::memcpy(group_packing, out + used, 2 * 8);
        prefix_code = static_cast<uint16_t>(prefix);
        next_code = static_cast<int16_t>(next);
        code_width = static_cast<int16_t>(width);
        width_limit = static_cast<int16_t>(limit);
        group_bits = static_cast<int16_t>(fill * 8 + pending_bits);
        output->used = used;
        out_count = written;
        in_count = in_base + static_cast<int64_t>(at);
    }

    // Packs an ordinary code (never the clear code): eight bytes are stored
    // each time, and only the complete ones are counted.
    void emit(uint32_t code) {
        pending |= static_cast<uint64_t>(code) << pending_bits;
        pending_bits += width;
        store_le64(out + used + fill, pending);
        int complete = pending_bits >> 3;
        fill += complete;
        pending >>= 8 * complete;
        pending_bits &= 7;
        if (fill == width)
            end_group();
    }

    // The group is complete and counts as written; the width grows here if
    // it grows at all, since the limits fall on group ends.
    void end_group() {
        latest_group[width - FIRST_WIDTH] = used;
        used += static_cast<std::size_t>(width);
        written += width;
        fill = 0;
        if (next > limit) {
            ++width;
            limit = width_limit_of(width);
        }
        if (OUT_STREAM_BUFFER_SIZE - used < GROUP_ROOM) {
            update_group_buffer();
            output->used = used;
            out_flush(output);
            used = output->used;
        }
    }

    // The rate check after the code of byte at; false when it cleared the
    // dictionary.
    bool check_rate(std::size_t at) {
        store(at + 1);
        lzw_check_rate(output);
        load(output, at + 1);
        return next != FIRST_ENTRY;
    }
};

static_assert(OUT_STREAM_BUFFER_SIZE >= 4 * GROUP_BUFFER_SIZE);

// Where a key that is not in the index would go: the slot's byte offset and
// tag, and whether it can (the slot is free and not too far).
struct IndexPlace {
    uint32_t offset;
    uint32_t tag;
    bool free;
};

// Follows the probe of the byte after the prefix from its first slot, at
// offset, which holds another key. Returns true with the entry's code times
// 8 in found8, or false with its place.
inline bool probe_index(const unsigned char *table, uint32_t offset, uint32_t byte,
                        uint32_t &found8, IndexPlace &place) {
    uint32_t tag = byte;
    uint32_t entry_tag = read_u16(table + offset);
    while (entry_tag != tag) {
        if (entry_tag == FREE_TAG || tag >= LAST_TAG_DISTANCE) {
            place = {offset, tag, entry_tag == FREE_TAG};
            return false;
        }
        offset = (offset + sizeof(IndexSlot)) & (INDEX_MASK * sizeof(IndexSlot));
        tag += TAG_STEP;
        entry_tag = read_u16(table + offset);
    }
    found8 = read_u16(table + offset + 2);
    return true;
}

// True when the index holds the key of the byte after prefix.
bool index_holds(const unsigned char *table, uint32_t byte, uint32_t prefix) {
    uint32_t offset = prefix << 3 ^ scramble(byte) << 2;
    uint32_t entry_tag = read_u16(table + offset);
    uint32_t found8;
    IndexPlace place;
    return entry_tag == byte ||
           (entry_tag != FREE_TAG && probe_index(table, offset, byte, found8, place));
}

// True when an entry of the run holds slot 0 of hash_keys, where the key 0
// would otherwise go. Only the keys of byte c after code 16c have that first
// slot, and nothing but them reaches it.
bool first_slot_taken(const unsigned char *table) {
    for (uint32_t byte = 1; byte < 256; ++byte)
        if (index_holds(table, byte, byte << HASH_SHIFT))
            return true;
    return false;
}

// Enters the byte after prefix, which the index does not hold, at its place;
// true when the run moved to hash_keys instead.
inline bool enter_entry(int &next, unsigned char *table, uint32_t byte, uint32_t prefix,
                        const IndexPlace &place) {
    if (next >= CODE_LIMIT)
        return false;
    uint32_t key = byte << KEY_SHIFT | prefix;
    entry_keys[next] = static_cast<int32_t>(key);
    bool moved = !place.free; // its first slot is too far away: the index gives up
    if (place.free) {
        uint32_t slot = place.tag | static_cast<uint32_t>(next) << (3 + 16);
        std::memcpy(table + place.offset, &slot, sizeof slot);
    }
    ++next;
    if (key == 0 && first_slot_taken(table))
        moved = true; // the key 0 goes where probes can meet it
    if (moved) {
        next_code = static_cast<int16_t>(next);
        replay_into_hash_keys();
    }
    return moved;
}

// Follows the match through the bytes from in on that extend it at their
// first slot; returns the first byte that does not. Where matches are long,
// this loop runs in a function of its own, whose few values all stay in
// registers.
[[gnu::noinline]] const unsigned char *extend_match(const unsigned char *in,
                                                    const unsigned char *end,
                                                    const unsigned char *table, uint32_t &prefix8) {
    uint32_t p8 = prefix8;
    for (; in < end; ++in) {
        uint32_t byte = *in;
        uint32_t offset = p8 ^ scramble(byte) << 2;
        if (read_u16(table + offset) != byte)
            break;
        p8 = read_u16(table + offset + 2);
    }
    prefix8 = p8;
    return in;
}

// Codes bytes from index at on while hash_keys is not kept; returns where
// it stopped: the end, or the byte after the one whose entry moved the run
// to hash_keys.
//
// A byte that ends a match finds the next byte and its first slot before it
// does its own work (the code, the entry, the rate check), so that the next
// lookup waits for less of that work after the branch on whether the match
// ended, which is mispredicted at about every other code.
template <bool LONG_MATCHES>
std::size_t code_with_index(const unsigned char *bytes, std::size_t count, std::size_t at,
                            OutStream *output) {
    if (at >= count)
        return at;
    BlockCoder k;
    k.load(output, at);
    // Slots are addressed by their byte offset, which saves the load that
    // follows each lookup a scaling step.
    unsigned char *table = reinterpret_cast<unsigned char *>(match_index);
    const unsigned char *in = bytes + at;
    const unsigned char *end = bytes + count;
    uint32_t prefix8 = k.prefix << 3;
    uint32_t byte = *in;
    uint32_t offset = prefix8 ^ scramble(byte) << 2;
    uint32_t entry_tag = read_u16(table + offset);
    for (;;) {
        if (LONG_MATCHES && entry_tag == byte) {
            in = extend_match(in, end, table, prefix8);
            if (in == end)
                break;
            byte = *in;
            offset = prefix8 ^ scramble(byte) << 2;
            entry_tag = read_u16(table + offset);
        }
        uint32_t found8 = 0;
        IndexPlace place{offset, byte, true};
        bool found = entry_tag == byte;
        if (found)
            found8 = read_u16(table + offset + 2);
        else if (entry_tag != FREE_TAG)
            found = probe_index(table, offset, byte, found8, place);
        if (found) {
            prefix8 = found8;
            if (++in == end)
                break;
            byte = *in;
            offset = prefix8 ^ scramble(byte) << 2;
            entry_tag = read_u16(table + offset);
            continue;
        }

        uint32_t prefix = prefix8 >> 3;
        prefix8 = byte << 3;
        const unsigned char *next = in + 1;
        uint32_t next_byte = next < end ? *next : 0;
        uint32_t next_offset = prefix8 ^ scramble(next_byte) << 2;

        k.emit(prefix);
        bool moved = enter_entry(k.next, table, byte, prefix, place);
        k.prefix = byte;
        auto index = static_cast<std::size_t>(in - bytes);
        if (static_cast<int64_t>(index) >= k.check_at && !k.check_rate(index))
            moved = false; // the clear starts a new run, with the index
        in = next;
        if (moved || in == end)
            break;
        byte = next_byte;
        offset = next_offset;
        entry_tag = read_u16(table + next_offset);
    }
    k.prefix = prefix8 >> 3;
    at = static_cast<std::size_t>(in - bytes);
    k.store(at);
    return at;
}

// The index loop for long matches, apart, so that it does not change how
// the loop for short ones is compiled.
[[gnu::noinline]] std::size_t code_long_matches(const unsigned char *bytes, std::size_t count,
                                                std::size_t at, OutStream *output) {
    return code_with_index<true>(bytes, count, at, output);
}

// Codes bytes from index at on with hash_keys, exactly as the table works;
// returns where it stopped: the end, or the byte after a clear.
std::size_t code_with_hash_keys(const unsigned char *bytes, std::size_t count, std::size_t at,
                                OutStream *output) {
    BlockCoder k;
    k.load(output, at);
    for (; at < count; ++at) {
        int byte = bytes[at];
        int prefix = static_cast<int>(k.prefix);
        int32_t key = (byte << KEY_SHIFT) + prefix;
        int slot = probe_hash_keys(key, byte, prefix);
        if (hash_keys[slot] == key) {
            k.prefix = hash_codes[slot];
            continue;
        }
        k.emit(k.prefix);
        k.prefix = static_cast<uint32_t>(byte);
        if (k.next < CODE_LIMIT) {
            hash_codes[slot] = static_cast<uint16_t>(k.next++);
            hash_keys[slot] = key;
        }
        if (static_cast<int64_t>(at) >= k.check_at && !k.check_rate(at)) {
            k.store(at + 1);
            return at + 1;
        }
    }
    k.store(at);
    return at;
}

} // namespace

static_assert(sizeof hash_keys == 20012 && sizeof hash_codes == 10006);

void lzw_start(OutStream *output) {
    // A group left unfinished by an earlier stream stays in group_buffer.
    std::memcpy(group_buffer, group_packing, static_cast<std::size_t>((group_bits + 7) / 8));
    group_bits = 0;
    out_at_check = 1;
    out_count = 1;
    baseline = 0;
    clear_pending = 0;
    in_count = 1;
    next_check = CHECK_INTERVAL;
    code_width = FIRST_WIDTH;
    width_limit = static_cast<int16_t>(width_limit_of(FIRST_WIDTH));
    next_code = FIRST_ENTRY;
    clear_hash_keys();
    clear_index();
    sparse_codes = false;
    out_put(output, HEADER_BYTE);
    awaiting_first = true;
}

void lzw_put_block(const unsigned char *bytes, std::size_t count, OutStream *output) {
    std::size_t at = 0;
    if (count > 0 && awaiting_first) {
        // in_count already counts the first byte (its start value is 1).
        prefix_code = bytes[0];
        awaiting_first = false;
        at = 1;
    }
    while (at < count)
        at = exact_table    ? code_with_hash_keys(bytes, count, at, output)
             : sparse_codes ? code_long_matches(bytes, count, at, output)
                            : code_with_index<false>(bytes, count, at, output);
}

// One byte at a time, the same steps as the block loops, on the static state
// and through lzw_emit_code: nothing to set up for each byte.
void lzw_put_byte(unsigned char byte, OutStream *output) {
    if (awaiting_first) {
        prefix_code = byte;
        awaiting_first = false;
        return;
    }
    ++in_count;
    int next = next_code;
    if (exact_table) {
        int32_t key = (byte << KEY_SHIFT) + prefix_code;
        int slot = probe_hash_keys(key, byte, prefix_code);
        if (hash_keys[slot] == key) {
            prefix_code = hash_codes[slot];
            return;
        }
        lzw_emit_code(prefix_code, output);
        if (next < CODE_LIMIT) {
            hash_codes[slot] = static_cast<uint16_t>(next++);
            hash_keys[slot] = key;
        }
    } else {
        unsigned char *table = reinterpret_cast<unsigned char *>(match_index);
        uint32_t offset = static_cast<uint32_t>(prefix_code) << 3 ^ scramble(byte) << 2;
        uint32_t entry_tag = read_u16(table + offset);
        uint32_t found8 = entry_tag == byte ? read_u16(table + offset + 2) : 0;
        IndexPlace place{offset, byte, true};
        if (found8 != 0 ||
            (entry_tag != FREE_TAG && probe_index(table, offset, byte, found8, place))) {
            prefix_code = static_cast<uint16_t>(found8 >> 3);
            return;
        }
        lzw_emit_code(prefix_code, output);
        enter_entry(next, table, byte, prefix_code, place);
    }
    next_code = static_cast<int16_t>(next);
    prefix_code = byte;
    if (in_count >= next_check)
        lzw_check_rate(output);
}

int64_t lzw_finish(OutStream *output) {
    if (!awaiting_first)
        lzw_emit_code(prefix_code, output);
    lzw_emit_code(-1, output);
    return out_count;
}
