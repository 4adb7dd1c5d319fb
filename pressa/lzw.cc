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
// as a free slot does, so the table's layout shows in the output: it must be
// kept exactly as it is.
int32_t hash_keys[HASH_SIZE];
uint16_t hash_codes[HASH_SIZE]; // only read where a key is stored

int16_t next_code;    // number of the next entry; stops at 4096
uint16_t prefix_code; // code of the longest string matched so far
int16_t code_width;   // width of the codes being packed
int16_t width_limit;  // the width grows once next_code exceeds this

// The group being filled. It is never cleared: the padding of a group cut
// short by the clear code repeats whatever earlier groups left here.
unsigned char group_buffer[GROUP_BUFFER_SIZE];
int16_t group_bits; // bits of the current group already packed

// The rate counters are 64-bit so that inputs past 2 GiB are checked like
// small ones.
int64_t in_count;     // input bytes taken, the first one included
int64_t out_count;    // output bytes written, the header included
int64_t next_check;   // the rate check runs at the first code from here on
int64_t out_at_check; // out_count after the previous check
int64_t baseline;     // output of the reference interval; 0 when none yet

int16_t clear_pending; // set only while the clear code is being emitted
bool awaiting_first;   // no input byte has arrived yet

// Byte masks by bit offset r: the bits at r and above, and the bits below r.
constexpr unsigned char HIGH_MASK[9] = {0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00};
constexpr unsigned char LOW_MASK[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

void write_group_bytes(int count, OutStream *output) {
    for (int i = 0; i < count; ++i)
        out_put(output, group_buffer[i]);
}

// Packs one code into the group buffer and writes groups as they complete;
// the code -1 writes the last, partial group instead.
void lzw_emit_code(int code, OutStream *output) {
    if (code < 0) {
        int n = (group_bits + 7) / 8;
        out_count += n;
        if (group_bits > 0)
            write_group_bytes(n, output);
        group_bits = 0;
        return;
    }

    int w = code_width;
    int p = group_bits >> 3;
    int r = group_bits & 7;
    group_buffer[p] =
        static_cast<unsigned char>((group_buffer[p] & LOW_MASK[r]) | ((code << r) & HIGH_MASK[r]));
    ++p;
    int left = w - (8 - r);
    code >>= 8 - r;
    if (left >= 8) {
        group_buffer[p++] = static_cast<unsigned char>(code & 0xFF);
        code >>= 8;
        left -= 8;
    }
    if (left > 0)
        group_buffer[p] = static_cast<unsigned char>(code);
    group_bits = static_cast<int16_t>(group_bits + w);

    if (group_bits == 8 * w) {
        write_group_bytes(w, output);
        out_count += w;
        group_bits = 0;
    }

    // The width changes only after the code that crossed the limit has gone
    // out at the old width.
    if (next_code > width_limit || clear_pending > 0) {
        if (group_bits > 0) {
            write_group_bytes(w, output);
            out_count += w;
        }
        group_bits = 0;
        if (clear_pending) {
            code_width = FIRST_WIDTH;
            width_limit = (1 << FIRST_WIDTH) - 1;
            clear_pending = 0;
        } else {
            ++code_width;
            width_limit = static_cast<int16_t>(code_width == LARGEST_WIDTH ? CODE_LIMIT
                                                                           : (1 << code_width) - 1);
        }
    }
}

void clear_hash_keys() {
    std::memset(hash_keys, 0xFF, sizeof hash_keys);
}

// The rate check: the first check after a start or a clear records the
// interval's output; a later interval that produces more clears the dictionary.
void lzw_check_rate(OutStream *output) {
    next_check = in_count + CHECK_INTERVAL;
    if (baseline == 0) {
        baseline = out_count - out_at_check;
    } else if (out_count - out_at_check > baseline) {
        clear_hash_keys();
        next_code = FIRST_ENTRY;
        clear_pending = 1;
        lzw_emit_code(CLEAR, output);
        baseline = 0;
    }
    out_at_check = out_count;
}

} // namespace

static_assert(sizeof hash_keys == 20012 && sizeof hash_codes == 10006);

void lzw_start(OutStream *output) {
    group_bits = 0;
    out_at_check = 1;
    out_count = 1;
    baseline = 0;
    clear_pending = 0;
    in_count = 1;
    next_check = CHECK_INTERVAL;
    code_width = FIRST_WIDTH;
    width_limit = (1 << FIRST_WIDTH) - 1;
    next_code = FIRST_ENTRY;
    clear_hash_keys();
    out_put(output, HEADER_BYTE);
    awaiting_first = true;
}

void lzw_put_byte(unsigned char byte, OutStream *output) {
    if (awaiting_first) {
        prefix_code = byte;
        awaiting_first = false;
        return;
    }
    ++in_count;

    int32_t key = (static_cast<int32_t>(byte) << 12) + prefix_code;
    int slot = (byte << HASH_SHIFT) ^ prefix_code;

    if (hash_keys[slot] == key) {
        prefix_code = hash_codes[slot];
        return;
    }
    if (hash_keys[slot] >= 0) {
        int step = slot == 0 ? 1 : HASH_SIZE - slot;
        for (;;) {
            slot -= step;
            if (slot < 0)
                slot += HASH_SIZE;
            if (hash_keys[slot] == key) {
                prefix_code = hash_codes[slot];
                return;
            }
            if (hash_keys[slot] <= 0)
                break; // a free slot, or the stored key 0
        }
    }

    lzw_emit_code(prefix_code, output);
    prefix_code = byte;
    if (next_code < CODE_LIMIT) {
        hash_codes[slot] = static_cast<uint16_t>(next_code++);
        hash_keys[slot] = key;
    }
    if (in_count >= next_check)
        lzw_check_rate(output);
}

void lzw_put_block(const unsigned char *bytes, std::size_t count, OutStream *output) {
    for (std::size_t i = 0; i < count; ++i)
        lzw_put_byte(bytes[i], output);
}

int64_t lzw_finish(OutStream *output) {
    if (!awaiting_first)
        lzw_emit_code(prefix_code, output);
    lzw_emit_code(-1, output);
    return out_count;
}
