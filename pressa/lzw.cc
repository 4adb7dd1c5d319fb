// SPDX-License-Identifier: ISC
#include "lzw.h"

#include "lzw_format.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace lzw_format;

constexpr int CHECK_INTERVAL = 2048;
constexpr int KEY_SHIFT = 12; // the key of "code p, then byte c" is c << 12 | p
constexpr uint32_t PREFIX_MASK = CODE_LIMIT - 1;
constexpr uint32_t BYTE_VALUES = 256; // a lookup's answer below this is a byte: no entry

// ---------------------------------------------------------------------------
// The run: where the coding stands.

int next_code = FIRST_ENTRY; // number of the next entry; stops at 4096
uint32_t prefix_code;        // code of the match in progress
bool awaiting_first;         // no input byte has arrived yet
int64_t taken;               // input bytes before the current block

// The key of every entry of the run, by code: to forget the run at a clear,
// to replay it into the real table's layout and to tell whose a slot of the
// compact table is. The keys of the codes below 257 stay 0.
uint32_t entry_key[CODE_LIMIT];

// The rate counters are 64-bit so that inputs past 2 GiB are checked like
// small ones.
int64_t next_check;    // the rate check runs at the first code from here on
int64_t out_at_check;  // output bytes after the previous check
int64_t baseline;      // output of the reference interval; 0 when none yet
int64_t run_out_start; // output bytes before the run's first group

// ---------------------------------------------------------------------------
// The packing: the run's codes wait in codes until whole groups of them are
// packed into the output buffer.

// The codes are packed once PACK_AT of them wait, which is all that the
// loops but the chunks' leave: a small input touches only the start of
// codes. A window of chunks may add its bytes' worth.
constexpr int PACK_AT = 4096;
constexpr int CODES_CAPACITY = 1 << 14;
constexpr int GROUP_BUFFER_SIZE = LARGEST_WIDTH;

uint16_t codes[CODES_CAPACITY]; // the run's codes from position packed_codes + 1 on
int pending;                    // how many
int64_t packed_codes;           // codes of the run already packed: whole groups
int64_t out_count;              // bytes written, the header included

// What earlier groups left: the padding of a group cut short by the clear
// code repeats it. It is never cleared.
unsigned char group_buffer[GROUP_BUFFER_SIZE];

constexpr int GROUPS_OF_WIDTH_9 = LAST_POSITION_OF_WIDTH_9 / GROUP_CODES;
constexpr int GROUPS_TO_WIDTH_10 = LAST_POSITION_OF_WIDTH_10 / GROUP_CODES;
constexpr int GROUPS_TO_WIDTH_11 = LAST_POSITION_OF_WIDTH_11 / GROUP_CODES;

// Width of the codes of a run's group number g (from 0).
int width_of_group(int64_t g) {
    return g < GROUPS_OF_WIDTH_9    ? FIRST_WIDTH
           : g < GROUPS_TO_WIDTH_10 ? FIRST_WIDTH + 1
           : g < GROUPS_TO_WIDTH_11 ? FIRST_WIDTH + 2
                                    : LARGEST_WIDTH;
}

// Bytes of the complete groups among a run's first n codes.
int64_t group_bytes(int64_t n) {
    int64_t g = n / GROUP_CODES;
    constexpr int64_t AT_10 = 9 * GROUPS_OF_WIDTH_9;
    constexpr int64_t AT_11 = AT_10 + 10 * (GROUPS_TO_WIDTH_10 - GROUPS_OF_WIDTH_9);
    constexpr int64_t AT_12 = AT_11 + 11 * (GROUPS_TO_WIDTH_11 - GROUPS_TO_WIDTH_10);
    if (g <= GROUPS_OF_WIDTH_9)
        return 9 * g;
    if (g <= GROUPS_TO_WIDTH_10)
        return AT_10 + 10 * (g - GROUPS_OF_WIDTH_9);
    if (g <= GROUPS_TO_WIDTH_11)
        return AT_11 + 11 * (g - GROUPS_TO_WIDTH_10);
    return AT_12 + 12 * (g - GROUPS_TO_WIDTH_11);
}

inline void store_le32(unsigned char *p, uint32_t v) {
    std::memcpy(p, &v, sizeof v); // the machines this builds for are little-endian
}

// Packs eight codes of W bits into W bytes at out, least significant bit first.
template <int W> inline void pack_group(unsigned char *out, const uint16_t *group) {
    uint64_t bits = 0;
    int count = 0;
    for (int j = 0; j < GROUP_CODES; ++j) {
        bits |= uint64_t{group[j]} << count;
        count += W;
        if (count >= 32) {
            store_le32(out, static_cast<uint32_t>(bits));
            out += 4;
            bits >>= 32;
            count -= 32;
        }
    }
    for (; count > 0; count -= 8, bits >>= 8)
        *out++ = static_cast<unsigned char>(bits);
}

// Packs n groups of width W from group into the output, flushing it as it
// fills; the latest of them goes to group_buffer too.
template <int W> void pack_groups_of(const uint16_t *group, int64_t n, OutStream *output) {
    while (n > 0) {
        std::size_t room = (OUT_STREAM_BUFFER_SIZE - output->used) / W;
        if (room == 0) {
            out_flush(output);
            continue;
        }
        std::size_t now = std::min<std::size_t>(room, static_cast<std::size_t>(n));
        unsigned char *out = output->buffer + output->used;
        for (std::size_t i = 0; i < now; ++i, group += GROUP_CODES, out += W)
            pack_group<W>(out, group);
        std::memcpy(group_buffer, out - W, W);
        output->used += now * W;
        out_count += static_cast<int64_t>(now * W);
        n -= static_cast<int64_t>(now);
    }
}

// Packs the complete groups of the pending codes; fewer than eight stay.
void pack_pending(OutStream *output) {
    if (pending < GROUP_CODES)
        return;
    int done = 0;
    while (pending - done >= GROUP_CODES) {
        int64_t g = packed_codes / GROUP_CODES;
        int width = width_of_group(g);
        int64_t same_width = width == LARGEST_WIDTH     ? INT64_MAX
                             : width == FIRST_WIDTH     ? GROUPS_OF_WIDTH_9 - g
                             : width == FIRST_WIDTH + 1 ? GROUPS_TO_WIDTH_10 - g
                                                        : GROUPS_TO_WIDTH_11 - g;
        int64_t n = std::min<int64_t>((pending - done) / GROUP_CODES, same_width);
        const uint16_t *group = codes + done;
        switch (width) {
        case 9:
            pack_groups_of<9>(group, n, output);
            break;
        case 10:
            pack_groups_of<10>(group, n, output);
            break;
        case 11:
            pack_groups_of<11>(group, n, output);
            break;
        default:
            pack_groups_of<12>(group, n, output);
            break;
        }
        done += static_cast<int>(n) * GROUP_CODES;
        packed_codes += n * GROUP_CODES;
    }
    std::memmove(codes, codes + done, static_cast<std::size_t>(pending - done) * sizeof *codes);
    pending -= done;
}

// Packs the first count codes of a group that is cut short into
// group_buffer, as far as their bits reach (the bits above the last one 0,
// the bytes after it untouched); returns how many bytes they reach.
int pack_short_group(int count, int width) {
    unsigned char packed[GROUP_BUFFER_SIZE] = {};
    uint64_t bits = 0;
    int held = 0;
    int n = 0;
    for (int j = 0; j < count; ++j) {
        bits |= uint64_t{codes[j]} << held;
        for (held += width; held >= 8; held -= 8, bits >>= 8)
            packed[n++] = static_cast<unsigned char>(bits);
    }
    if (held > 0)
        packed[n++] = static_cast<unsigned char>(bits);
    std::memcpy(group_buffer, packed, static_cast<std::size_t>(n));
    return n;
}

void write_group_buffer(int count, OutStream *output) {
    for (int i = 0; i < count; ++i)
        out_put(output, group_buffer[i]);
    out_count += count;
}

// ---------------------------------------------------------------------------
// The tables. Both hold the run's entries; a lookup returns the entry's
// code, or the byte itself when there is none: a byte value is never the
// code of an entry, so "the match goes on" is "the answer is 256 or more",
// and the answer is the next prefix either way.

// The compact table: 32768 slots of a code each (0 is a free slot), with
// linear probing, an eighth full at most; a slot is the key's when the key of
// its code is. It serves the start of every stream, so that a small input
// touches its 64 KiB and nothing of the direct table.
constexpr int COMPACT_BITS = 15;
constexpr uint32_t COMPACT_MASK = (1u << COMPACT_BITS) - 1;
uint16_t compact[1u << COMPACT_BITS];
constexpr uint16_t LOST_KEY_ZERO = 1; // the code of a key 0 the real table lost

// The direct table: a cell for each key, code XOR byte, 0 when there is no
// entry. One load answers a lookup, with no hash and no compare, and the
// same load gives the next prefix on a miss (0 XOR byte). 2 MiB, of which a
// run touches only the cells of its keys; it serves streams from
// DIRECT_FROM bytes on.
uint16_t direct[BYTE_VALUES << KEY_SHIFT];
#ifndef LZW_DIRECT_FROM
#define LZW_DIRECT_FROM (256 << 10)
#endif
constexpr int64_t DIRECT_FROM = LZW_DIRECT_FROM; // tests set it lower, to reach every path soon
bool direct_active;                              // the run's entries are in the direct table

struct CompactTable {
    // The code of a slot is the next prefix before its key is checked. The
    // keys of the codes below 257 are 0, which no slot of another key has
    // to match: a free slot, or a lost key 0's, answers a key 0 with its
    // code, below 256, no entry.
    static uint32_t find(uint32_t byte, uint32_t prefix, uint32_t &place) {
        uint32_t key = byte << KEY_SHIFT | prefix;
        uint32_t slot = prefix ^ (byte * 0x9E3779B1u) >> (32 - COMPACT_BITS);
        uint32_t code = compact[slot];
        place = slot;
        if (entry_key[code] == key)
            return code;
        if (code == 0)
            return byte;
        return probe(byte, key, slot, place);
    }
    // The rest of a lookup whose first slot holds another key, out of the
    // way of the usual one.
    [[gnu::noinline]] static uint32_t probe(uint32_t byte, uint32_t key, uint32_t slot,
                                            uint32_t &place) {
        for (;;) {
            slot = (slot + 1) & COMPACT_MASK;
            uint32_t code = compact[slot];
            if (entry_key[code] == key || code == 0) {
                place = slot;
                return code == 0 ? byte : code;
            }
        }
    }
    // The run's entry_key holds the key.
    static void enter(uint32_t place, uint32_t /*byte*/, uint32_t /*key*/, int code) {
        compact[place] = static_cast<uint16_t>(code);
    }
    // A lost key 0 keeps its slot, so that no probe changes, with a code that
    // is not an entry's.
    static void erase_key_zero() {
        uint32_t place;
        if (find(0, 0, place) >= BYTE_VALUES)
            compact[place] = LOST_KEY_ZERO;
    }
    // At 64 KiB, clearing it all costs no more than finding each entry.
    static void forget(int from, int to) {
        if (to > from)
            std::memset(compact, 0, sizeof compact);
    }
};

struct DirectTable {
    static uint32_t find(uint32_t byte, uint32_t prefix, uint32_t &place) {
        // XOR rather than OR (the same here): the next key is then
        // cell ^ (byte ^ next byte << 12), one step after the load.
        place = byte << KEY_SHIFT ^ prefix;
        return direct[place] ^ byte;
    }
    static void enter(uint32_t place, uint32_t byte, uint32_t /*key*/, int code) {
        direct[place] = static_cast<uint16_t>(static_cast<uint32_t>(code) ^ byte);
    }
    static void erase_key_zero() { direct[0] = 0; }
    static void forget(int from, int to) {
        for (int code = from; code < to; ++code)
            direct[entry_key[code]] = 0;
    }
};

// Empties the tables of the run's entries.
void forget_run() {
    if (direct_active)
        DirectTable::forget(FIRST_ENTRY, next_code);
    else
        CompactTable::forget(FIRST_ENTRY, next_code);
}

// Moves the run's entries to the direct table, for the rest of the stream.
void move_to_direct_table() {
    for (int code = FIRST_ENTRY; code < next_code; ++code)
        DirectTable::enter(entry_key[code], entry_key[code] >> KEY_SHIFT, entry_key[code], code);
    uint32_t place;
    if (CompactTable::find(0, 0, place) < BYTE_VALUES)
        DirectTable::erase_key_zero(); // the real table lost it, or it never was
    CompactTable::forget(FIRST_ENTRY, next_code);
    direct_active = true;
}

// ---------------------------------------------------------------------------
// The key-0 follow-up. The real table, 5003 slots with the probe of the
// format, shows in the stream only through its key 0 (byte 0 after code 0):
// a probe stops at a stored key 0 as at a free slot, and the new entry takes
// its slot, so that key 0 is lost. Every probe visits slot (i + 1) * s mod
// 5003 at its i-th step from first slot s, so no probe comes back to slot 0,
// and a key 0 there (where it goes unless another key took slot 0 first) is
// never met. Only when a key 0 goes elsewhere does the run follow the real
// layout: its entries are replayed into the slots, and each new entry walks
// the real probe there.

constexpr int HASH_SIZE = 5003; // a prime: every probe step visits all slots
constexpr int HASH_SHIFT = 4;   // 8 minus the doublings that take 5003 past 65536
int32_t hash_keys[HASH_SIZE];   // the real table's keys, -1 free; kept while following
bool following_layout;

inline int first_slot(uint32_t key) {
    return static_cast<int>((key >> KEY_SHIFT) << HASH_SHIFT ^ (key & PREFIX_MASK));
}

// Places a new key where the real table puts it; true when it takes the
// slot of the stored key 0, whose entry the real table thereby loses. At
// its first slot a key 0 counts as taken, further on as free.
bool layout_place(uint32_t key) {
    int slot = first_slot(key);
    if (hash_keys[slot] >= 0) {
        int step = slot == 0 ? 1 : HASH_SIZE - slot;
        do {
            slot -= step;
            if (slot < 0)
                slot += HASH_SIZE;
        } while (hash_keys[slot] > 0);
    }
    bool took_key_zero = hash_keys[slot] == 0;
    hash_keys[slot] = static_cast<int32_t>(key);
    return took_key_zero;
}

// True when an entry of the run older than code took slot 0, the first slot
// of key 0: only byte c after code 16c (c > 0) shares it.
bool slot_zero_taken_before(int code) {
    for (int older = FIRST_ENTRY; older < code; ++older) {
        uint32_t key = entry_key[older];
        if (key != 0 && first_slot(key) == 0)
            return true;
    }
    return false;
}

// Starts following the layout, with the run's entries before code in place.
// None of them is a key 0: one at slot 0 keeps slot 0 from the others, one
// elsewhere would have started the following.
void follow_layout(int code) {
    std::memset(hash_keys, 0xFF, sizeof hash_keys);
    for (int older = FIRST_ENTRY; older < code; ++older)
        layout_place(entry_key[older]);
    following_layout = true;
}

// Enters "prefix, then byte" (its lookup stopped at place) as entry next
// where the layout may show: a key 0, or any key while it is followed.
template <class Table>
[[gnu::noinline]] void enter_following_layout(uint32_t byte, uint32_t prefix, uint32_t place,
                                              int next) {
    uint32_t key = byte << KEY_SHIFT | prefix;
    if (key == 0 && !following_layout && slot_zero_taken_before(next))
        follow_layout(next);
    if (following_layout && layout_place(key))
        Table::erase_key_zero();
    Table::enter(place, byte, key, next);
    entry_key[next] = key;
}

// ---------------------------------------------------------------------------
// The rate check and the clear.

// Ends the run with the clear code: the codes before it are packed, its own
// group is written at full length, whatever group_buffer holds after it.
void emit_clear(OutStream *output) {
    pack_pending(output);
    int width = width_of_group(packed_codes / GROUP_CODES);
    codes[pending++] = CLEAR;
    pack_short_group(pending, width);
    write_group_buffer(width, output);
    pending = 0;
    packed_codes = 0;
    run_out_start = out_count;
    forget_run();
    next_code = FIRST_ENTRY;
    following_layout = false;
}

// The rate check after the code emitted at the in_now-th input byte: the
// first check after a start or a clear records the interval's output; a
// later interval that produces more clears the dictionary. Returns true
// when it did.
bool check_rate(int64_t in_now, OutStream *output) {
    next_check = in_now + CHECK_INTERVAL;
    int64_t out_now = run_out_start + group_bytes(packed_codes + pending);
    bool cleared = false;
    if (baseline == 0) {
        baseline = out_now - out_at_check;
    } else if (out_now - out_at_check > baseline) {
        emit_clear(output);
        out_now = out_count;
        baseline = 0;
        cleared = true;
    }
    out_at_check = out_now;
    return cleared;
}

// Index in the block of the first byte whose code runs the rate check.
inline int64_t check_index() {
    return next_check - 1 - taken;
}

// ---------------------------------------------------------------------------
// The parses. Each codes bytes from index at of the block on and returns
// where it stopped; the caller packs the codes.

void note_dictionary_full();

// Long codes (runs of one byte, in the main) tend to repeat. Where the bytes
// after a code are its string again, the walk from there passes through the
// same code, since every prefix of an entry's string is an entry too (but
// for a key 0 that the real table lost: not while the layout is followed),
// so it can go straight to it.
constexpr std::size_t SHORTEST_REPEAT = 16;
// Input byte where the match in progress began, -1 when not known: every
// loop that moves the match on sets it.
int64_t match_start = -1;

// True when the length bytes at next repeat the length bytes before it.
inline bool repeats(const unsigned char *next, std::size_t length) {
    return std::memcmp(next, next - length, length) == 0;
}

// Codes the latest serial stretch emitted, before any clear: how often
// matches end, which chooses the loop for the next stretch.
int stretch_codes;

// One byte at a time, through either table, in every state of the run:
// stops at end (or, skipping a repeat, past it, within the block's count
// bytes), once the dictionary is full, after a rate check that cleared it,
// or, when told, after any rate check.
template <class Table>
[[gnu::noinline]] std::size_t code_serially(const unsigned char *bytes, std::size_t count,
                                            std::size_t at, std::size_t end, OutStream *output,
                                            bool stop_at_check = false) {
    end = std::min(end, at + static_cast<std::size_t>(std::max(PACK_AT - pending, 0)));
    int64_t check_at = check_index();
    uint32_t prefix = prefix_code;
    int next = next_code;
    int fills_at = next < CODE_LIMIT ? CODE_LIMIT : CODE_LIMIT + 1; // stop when it fills
    bool follow = following_layout;
    uint16_t *code_out = codes + pending;
    uint16_t *first_out = code_out;
    // Where the match in progress began, if in this block.
    int64_t code_start = match_start - taken;
    const unsigned char *in = bytes + at;
    const unsigned char *stop = bytes + end;
    for (;; ++in) {
        // The match goes on, in a loop of its own, whose few values stay in
        // registers.
        uint32_t byte = 0;
        uint32_t place = 0;
        for (; in < stop; ++in) {
            byte = *in;
            uint32_t found = Table::find(byte, prefix, place);
            if (found < BYTE_VALUES)
                break;
            prefix = found;
        }
        if (in >= stop) // the end, or past it after a repeat
            break;
        at = static_cast<std::size_t>(in - bytes);
        uint32_t code = prefix;
        *code_out++ = static_cast<uint16_t>(code);
        prefix = byte;
        std::size_t length = code_start >= 0 ? at - static_cast<std::size_t>(code_start) : 0;
        code_start = static_cast<int64_t>(at);
        bool filled = false;
        if (next < CODE_LIMIT) {
            uint32_t key = byte << KEY_SHIFT | code;
            if (key == 0 || follow) {
                enter_following_layout<Table>(byte, code, place, next);
                follow = following_layout;
            } else {
                Table::enter(place, byte, key, next);
                entry_key[next] = key;
            }
            filled = ++next == fills_at;
        }
        if (static_cast<int64_t>(at) >= check_at) {
            prefix_code = prefix;
            next_code = next;
            pending = static_cast<int>(code_out - codes);
            if (check_rate(taken + static_cast<int64_t>(at) + 1, output) || stop_at_check) {
                match_start = taken + static_cast<int64_t>(at);
                stretch_codes = static_cast<int>(code_out - first_out);
                return at + 1;
            }
            check_at = check_index();
        }
        if (filled) {
            ++in;
            break;
        }
        if (length >= SHORTEST_REPEAT && !follow && length <= count - at &&
            repeats(bytes + at, length)) {
            prefix = code; // the match goes through the same code again
            in += length - 1;
        }
    }
    at = static_cast<std::size_t>(in - bytes);
    match_start = taken + code_start;
    stretch_codes = static_cast<int>(code_out - first_out);
    prefix_code = prefix;
    pending = static_cast<int>(code_out - codes);
    next_code = next;
    if (next == fills_at)
        note_dictionary_full();
    return at;
}

// The growing dictionary in the direct table, with no branch on whether the
// match goes on: every byte stores its code and its entry, and counts them
// only on a miss. The caller keeps the rate check, the full dictionary and
// the end of the codes beyond end.
[[gnu::noinline]] void grow_without_branches(const unsigned char *in, const unsigned char *end) {
    // Where a match ends, the next lookup is of the pair of bytes after it,
    // and on these data matches end at any byte: the pairs' cells some bytes
    // ahead are fetched in advance.
    constexpr std::ptrdiff_t AHEAD = 4;
    uint16_t *table = direct;
    uint16_t *code_out = codes + pending;
    uint32_t *key_out = entry_key + next_code;
    // The prefix is the latest cell XOR the byte before (as in the chunks);
    // here, the prefix XOR 0.
    uint32_t byte = 0;
    uint32_t cell = prefix_code;
    auto next = static_cast<uint32_t>(next_code);
    auto step = [&](const unsigned char *at) {
        uint32_t prefix = cell ^ byte;
        uint32_t key = cell ^ (uint32_t{*at} << KEY_SHIFT ^ byte);
        byte = *at;
        cell = table[key];
        uint32_t miss = cell == 0;
        *code_out = static_cast<uint16_t>(prefix);
        code_out += miss;
        *key_out = key;
        key_out += miss;
        // Masks, not a choice, which the compiler would make a branch.
        table[key] = static_cast<uint16_t>(cell | ((next ^ byte) & (0u - miss)));
        next += miss;
    };
    for (; end - in > AHEAD + 1; ++in) {
        __builtin_prefetch(&table[uint32_t{in[AHEAD + 1]} << KEY_SHIFT | in[AHEAD]]);
        step(in);
    }
    for (; in < end; ++in)
        step(in);
    prefix_code = cell ^ byte;
    next_code = static_cast<int>(next);
    pending = static_cast<int>(code_out - codes);
    match_start = -1;
}

// The growing dictionary in the direct table, where the match usually ends
// (random data): the branch on it is then predicted well, and the lookup
// after a miss need not wait for the one before. Stops at the end, or
// before a key 0 is entered, which is the serial loop's to enter.
[[gnu::noinline]] const unsigned char *grow_with_branches(const unsigned char *in,
                                                          const unsigned char *end) {
    uint16_t *table = direct;
    uint16_t *code_out = codes + pending;
    uint32_t *key_out = entry_key + next_code;
    uint32_t prefix = prefix_code;
    auto next = static_cast<uint32_t>(next_code);
    for (; in < end; ++in) {
        uint32_t byte = *in;
        uint32_t key = byte << KEY_SHIFT ^ prefix;
        uint32_t cell = table[key];
        if (cell != 0) {
            prefix = cell ^ byte;
            continue;
        }
        if (key == 0)
            break;
        *code_out++ = static_cast<uint16_t>(prefix);
        table[key] = static_cast<uint16_t>(next ^ byte);
        *key_out++ = key;
        ++next;
        prefix = byte;
    }
    prefix_code = prefix;
    next_code = static_cast<int>(next);
    pending = static_cast<int>(code_out - codes);
    match_start = -1;
    return in;
}

// The growing dictionary in the direct table: each stretch by the loop that
// suits the codes of the stretch before.
enum class GrowLoop {
    WithoutBranches, // matches end anywhere (text, programs)
    WithBranches,    // matches end at most bytes (random data)
    Serially,        // codes are long and may repeat (runs of one byte)
};
GrowLoop grow_loop;

GrowLoop loop_for(int emitted, std::size_t bytes) {
    auto n = static_cast<int64_t>(emitted);
    auto b = static_cast<int64_t>(bytes);
    return n * 4 > b * 3 ? GrowLoop::WithBranches
           : n * 32 < b  ? GrowLoop::Serially
                         : GrowLoop::WithoutBranches;
}

std::size_t grow_direct(const unsigned char *bytes, std::size_t at, std::size_t count,
                        OutStream *output) {
    constexpr std::size_t SHORTEST = 16;
    constexpr std::size_t STRETCH = 4096; // the choice of loop is made again after this
    int64_t limit = std::min<int64_t>({static_cast<int64_t>(count), check_index(),
                                       static_cast<int64_t>(at) + (CODE_LIMIT - next_code),
                                       static_cast<int64_t>(at) + (PACK_AT - pending)});
    if (following_layout || grow_loop == GrowLoop::Serially) {
        std::size_t stop =
            code_serially<DirectTable>(bytes, count, at, std::min(count, at + STRETCH), output);
        grow_loop = loop_for(stretch_codes, stop - at);
        return stop;
    }
    if (limit < static_cast<int64_t>(at + SHORTEST)) // the rate check or a full dictionary
        return code_serially<DirectTable>(bytes, count, at, count, output, true);
    auto end = static_cast<std::size_t>(limit);
    uint32_t prefix = prefix_code;
    int next = next_code;
    int n = pending;
    if (grow_loop == GrowLoop::WithBranches) {
        auto stop = static_cast<std::size_t>(grow_with_branches(bytes + at, bytes + end) - bytes);
        grow_loop = loop_for(pending - n, stop - at);
        if (stop < end) // a key 0 comes
            return code_serially<DirectTable>(bytes, count, stop, end, output);
    } else {
        grow_without_branches(bytes + at, bytes + end);
        grow_loop = loop_for(pending - n, end - at);
        // A key 0 entered while slot 0 was taken: the real layout shows from
        // there on, so the stretch is coded again by the loop that follows it.
        if (direct[0] >= next && slot_zero_taken_before(direct[0])) {
            DirectTable::forget(next, next_code);
            next_code = next;
            pending = n;
            prefix_code = prefix;
            return code_serially<DirectTable>(bytes, count, at, end, output);
        }
    }
    if (next_code == CODE_LIMIT)
        note_dictionary_full();
    return end;
}

// ---------------------------------------------------------------------------
// The chunked parse. Once the dictionary is full it no longer changes until
// the next clear, and the parse from a code boundary on depends only on where
// that boundary is. The window ahead is cut into chunks that are parsed
// side by side in one loop, so that their table loads overlap; the first
// from the true state, the others from their first byte. Each is then joined
// to the true parse: that parse goes on from the chunk's start until it ends
// a code where the chunk's parse ends one too (on text within a few bytes),
// and from there on the two are the same. The rate check runs on the joined
// codes, and a clear ends the window there.

constexpr std::size_t CHUNKS = 8;
constexpr std::size_t CHUNK_BYTES = 1024; // a window and its parse stay in the first-level cache
// After a window where the chunks did not pay, they pause for a while, and
// twice as long after each further one.
constexpr int64_t FIRST_PAUSE = 64 << 10;
constexpr int64_t LONGEST_PAUSE = 4 << 20;
constexpr std::size_t FIRST_CHUNK_BYTES = 256;
constexpr std::size_t SHORTEST_CHUNK = 64;
// The prefix after each byte of the window; a byte value where a code starts.
uint16_t parsed[CHUNKS * CHUNK_BYTES];
// A window's codes fit beside what the block loop leaves pending.
static_assert(CHUNKS * CHUNK_BYTES <= CODES_CAPACITY - PACK_AT);
int64_t chunks_resume_at; // the chunks did not pay: serially until here
int64_t pause;            // the next pause
// A dictionary that has just filled is often cleared at the next rate check
// (random data always is): windows end before it until then, and after it
// grow while no clear cuts them.
int64_t filled_check;     // next_check when the dictionary filled
std::size_t chunk_length; // of the next window's chunks

void note_dictionary_full() {
    filled_check = next_check;
    chunk_length = FIRST_CHUNK_BYTES;
}

// Parses the CHUNKS chunks of LENGTH bytes from window side by side. The
// length is a constant, so that each chunk's bytes are an offset from one
// pointer rather than a register of their own.
template <std::size_t LENGTH> void parse_chunks(const unsigned char *window) {
    // Each chunk carries the cell of its latest lookup: the prefix is that
    // cell XOR the byte looked up, and the next key that cell XOR a value
    // of the bytes alone, one step after the load.
    uint32_t cell[CHUNKS];
    cell[0] = direct[uint32_t{window[0]} << KEY_SHIFT ^ prefix_code];
    parsed[0] = static_cast<uint16_t>(cell[0] ^ window[0]);
    for (std::size_t j = 1; j < CHUNKS; ++j) {
        cell[j] = 0; // a chunk starts with its first byte as the prefix
        parsed[j * LENGTH] = window[j * LENGTH];
    }
    for (std::size_t t = 1; t < LENGTH; ++t) {
        const unsigned char *in = window + t;
        const unsigned char *before = in - 1;
        uint16_t *out = parsed + t;
#pragma GCC unroll 8
        for (std::size_t j = 0; j < CHUNKS; ++j) {
            uint32_t byte = in[j * LENGTH];
            uint32_t bytes_key = byte << KEY_SHIFT ^ before[j * LENGTH];
            cell[j] = direct[cell[j] ^ bytes_key];
            out[j * LENGTH] = static_cast<uint16_t>(cell[j] ^ byte);
        }
    }
}

// Parses chunks of length bytes, or of the longest length below it that
// fits in room bytes; returns the length, or 0 when none fits.
std::size_t parse_chunks_in(const unsigned char *window, std::size_t length, std::size_t room) {
    while (length > SHORTEST_CHUNK && CHUNKS * length > room)
        length /= 2;
    if (CHUNKS * length > room)
        return 0;
    switch (length) {
    case 1024:
        parse_chunks<1024>(window);
        break;
    case 512:
        parse_chunks<512>(window);
        break;
    case 256:
        parse_chunks<256>(window);
        break;
    case 128:
        parse_chunks<128>(window);
        break;
    default:
        parse_chunks<SHORTEST_CHUNK>(window);
        break;
    }
    return length;
}

// Joins each chunk after the first to the true parse, which is then all of
// parsed; returns the bytes the true parse had to take itself.
std::size_t join_chunks(const unsigned char *window, std::size_t length) {
    std::size_t alone = 0;
    for (std::size_t start = length; start < CHUNKS * length; start += length) {
        uint32_t prefix = parsed[start - 1];
        for (std::size_t t = start; t < start + length; ++t) {
            uint32_t byte = window[t];
            uint32_t found = direct[byte << KEY_SHIFT ^ prefix] ^ byte;
            if (found < BYTE_VALUES && parsed[t] < BYTE_VALUES)
                break; // both start a code here
            parsed[t] = static_cast<uint16_t>(found);
            prefix = found;
            ++alone;
        }
    }
    return alone;
}

// Takes the codes of the true parse from parsed, with the rate checks;
// returns the window's bytes coded, fewer than size after a clear.
// Stores the code before each byte value of parsed from t to end (every
// code is stored, and kept only where a byte value follows); returns where
// the next code goes.
uint16_t *take_codes(std::size_t t, std::size_t end, uint32_t &previous, uint16_t *out) {
    uint32_t before = previous;
    for (; t + 4 <= end; t += 4) {
        uint32_t a = parsed[t];
        uint32_t b = parsed[t + 1];
        uint32_t c = parsed[t + 2];
        uint32_t d = parsed[t + 3];
        *out = static_cast<uint16_t>(before);
        out += a < BYTE_VALUES;
        *out = static_cast<uint16_t>(a);
        out += b < BYTE_VALUES;
        *out = static_cast<uint16_t>(b);
        out += c < BYTE_VALUES;
        *out = static_cast<uint16_t>(c);
        out += d < BYTE_VALUES;
        before = d;
    }
    for (; t < end; ++t) {
        uint32_t next = parsed[t];
        *out = static_cast<uint16_t>(before);
        out += next < BYTE_VALUES;
        before = next;
    }
    previous = before;
    return out;
}

std::size_t take_parsed_codes(std::size_t window_at, std::size_t size, OutStream *output) {
    uint32_t previous = prefix_code;
    int n = pending;
    std::size_t t = 0;
    for (;;) {
        int64_t check_at = check_index() - static_cast<int64_t>(window_at);
        auto plain = static_cast<std::size_t>(std::clamp<int64_t>(check_at, 0, size));
        if (t < plain) {
            n = static_cast<int>(take_codes(t, plain, previous, codes + n) - codes);
            t = plain;
        }
        while (t < size && parsed[t] >= BYTE_VALUES)
            previous = parsed[t++];
        if (t == size)
            break;
        codes[n++] = static_cast<uint16_t>(previous);
        previous = parsed[t];
        prefix_code = previous;
        pending = n;
        if (check_rate(taken + static_cast<int64_t>(window_at + t) + 1, output)) {
            match_start = taken + static_cast<int64_t>(window_at + t); // the new run's
            return t + 1;
        }
        ++t;
    }
    prefix_code = previous;
    pending = n;
    match_start = -1;
    return size;
}

// The frozen dictionary in chunks, in windows that end before the first
// rate check after it filled (which a clear may end anyway), then in
// windows that grow while no clear cuts them; serially where chunks do not
// pay.
std::size_t code_frozen(const unsigned char *bytes, std::size_t at, std::size_t count,
                        OutStream *output) {
    int64_t here = taken + static_cast<int64_t>(at);
    bool young = next_check == filled_check;
    std::size_t room = count - at;
    if (young)
        room = static_cast<std::size_t>(std::clamp<int64_t>(
            check_index() - static_cast<int64_t>(at), 0, static_cast<int64_t>(room)));
    std::size_t length =
        here < chunks_resume_at ? 0 : parse_chunks_in(bytes + at, young ? 512 : chunk_length, room);
    if (length == 0) {
        std::size_t end = std::min(count, at + CHUNKS * CHUNK_BYTES);
        return code_serially<DirectTable>(bytes, count, at, end, output, young);
    }
    std::size_t window = CHUNKS * length;
    std::size_t alone = join_chunks(bytes + at, length);
    // Where codes are long the true parse rarely meets a chunk's: it is
    // then faster alone, for a while.
    if (alone * 4 > window) {
        chunks_resume_at = here + pause;
        pause = std::min(2 * pause, LONGEST_PAUSE);
    } else {
        pause = FIRST_PAUSE;
    }
    std::size_t done = take_parsed_codes(at, window, output);
    if (!young && done == window && length == chunk_length)
        chunk_length = std::min(2 * chunk_length, CHUNK_BYTES);
    return at + done;
}

} // namespace

static_assert(sizeof hash_keys == 20012);

void lzw_start(OutStream *output) {
    // The codes of a group that an earlier stream left unfinished are in
    // group_buffer, as if each had been packed there when it was emitted.
    if (pending > 0)
        pack_short_group(pending, width_of_group(packed_codes / GROUP_CODES));
    forget_run();
    // Lookups read the compact table's pages before entries are written
    // there, which would fault each page in twice (once for the zero page,
    // once for its own); writing it once first faults each in once.
    static bool compact_written;
    if (!compact_written)
        std::memset(compact, 0, sizeof compact);
    compact_written = true;
    direct_active = false;
    following_layout = false;
    next_code = FIRST_ENTRY;
    pending = 0;
    packed_codes = 0;
    taken = 0;
    out_count = 1;
    run_out_start = 1;
    out_at_check = 1;
    baseline = 0;
    next_check = CHECK_INTERVAL;
    grow_loop = GrowLoop::WithoutBranches;
    match_start = -1;
    chunks_resume_at = 0;
    pause = FIRST_PAUSE;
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
    while (at < count) {
        if (pending >= PACK_AT)
            pack_pending(output);
        if (!direct_active) {
            if (taken + static_cast<int64_t>(at) >= DIRECT_FROM) {
                move_to_direct_table();
                continue;
            }
            auto end = static_cast<std::size_t>(
                std::min<int64_t>(static_cast<int64_t>(count), DIRECT_FROM - taken));
            at = code_serially<CompactTable>(bytes, count, at, end, output);
        } else if (next_code < CODE_LIMIT) {
            at = grow_direct(bytes, at, count, output);
        } else {
            at = code_frozen(bytes, at, count, output);
        }
    }
    pack_pending(output);
    taken += static_cast<int64_t>(count);
}

void lzw_put_byte(unsigned char byte, OutStream *output) {
    // A byte that extends the match changes nothing else.
    if (!awaiting_first) {
        uint32_t place;
        uint32_t found = direct_active ? DirectTable::find(byte, prefix_code, place)
                                       : CompactTable::find(byte, prefix_code, place);
        if (found >= BYTE_VALUES) {
            prefix_code = found;
            ++taken;
            return;
        }
    }
    lzw_put_block(&byte, 1, output);
}

int64_t lzw_finish(OutStream *output) {
    if (!awaiting_first)
        codes[pending++] = static_cast<uint16_t>(prefix_code);
    pack_pending(output);
    if (pending > 0)
        write_group_buffer(pack_short_group(pending, width_of_group(packed_codes / GROUP_CODES)),
                           output);
    pending = 0;
    return out_count;
}
