#include "unlzw.h"

#include "lzw_format.h"

namespace {

using namespace lzw_format;

constexpr int LAST_ENTRY = CODE_LIMIT - 1;
// A run's dictionary is full once its position passes this; positions beyond
// it are only counted up to here, since nothing changes after it.
constexpr int LAST_CREATING_POSITION = LAST_ENTRY - (FIRST_ENTRY - 2);

// Each entry is its prefix code followed by one byte; its length and its
// first byte are kept so that a string can be written back to front.
uint16_t prefix_of[CODE_LIMIT];
unsigned char last_byte_of[CODE_LIMIT];
unsigned char first_byte_of[CODE_LIMIT];
uint16_t length_of[CODE_LIMIT];

enum class Stage { Header, Codes, Failed };
Stage stage;
UnlzwResult failure;

uint64_t bits;     // bits read and not yet taken, lowest first
int bit_count;     // how many of them
int width;         // width of the next code
int position;      // position of the next code in its run, from 1
int previous_code; // the code before this one in the run
int group_codes;   // codes taken from the current group
int group_bytes;   // bytes read of the current group
int padding_left;  // bytes of a cut-short group still to skip
int64_t runs;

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
    position = 1;
    group_codes = 0;
    group_bytes = 0;
    ++runs;
}

bool sink_flush(UnlzwSink *sink) {
    if (sink->used > 0 && !sink->failed && !sink->drain(sink->context, sink->buffer, sink->used))
        sink->failed = true;
    sink->used = 0;
    return !sink->failed;
}

// Writes the string of a code, back to front along its prefixes.
void put_string(int code, UnlzwSink *sink) {
    std::size_t length = length_of[code];
    if (UNLZW_SINK_BUFFER_SIZE - sink->used < length)
        sink_flush(sink);
    unsigned char *out = sink->buffer + sink->used + length - 1;
    while (code >= FIRST_ENTRY) {
        *out-- = last_byte_of[code];
        code = prefix_of[code];
    }
    *out = static_cast<unsigned char>(code);
    sink->used += length;
}

// Takes one code at the current position. Returns false and sets failure
// when the code cannot stand there.
bool take_code(int code, UnlzwSink *sink) {
    if (position == 1) {
        if (code >= CLEAR) {
            failure = UNLZW_BAD_FIRST_CODE;
            return false;
        }
        put_string(code, sink);
        previous_code = code;
        ++position;
        return true;
    }
    // The code at position k creates entry 255 + k while that is at most 4095,
    // and may name that very entry.
    int created = position <= LAST_CREATING_POSITION ? FIRST_ENTRY - 2 + position : -1;
    int highest = created > 0 ? created : LAST_ENTRY;
    if (code > highest) {
        failure = UNLZW_UNKNOWN_CODE;
        return false;
    }
    if (created > 0) {
        int first = code == created ? first_byte_of[previous_code] : first_byte_of[code];
        prefix_of[created] = static_cast<uint16_t>(previous_code);
        last_byte_of[created] = static_cast<unsigned char>(first);
        first_byte_of[created] = first_byte_of[previous_code];
        length_of[created] = static_cast<uint16_t>(length_of[previous_code] + 1);
    }
    put_string(code, sink);
    previous_code = code;
    if (position <= LAST_CREATING_POSITION)
        ++position;
    return true;
}

UnlzwResult fail(UnlzwResult result) {
    stage = Stage::Failed;
    failure = result;
    return result;
}

} // namespace

void unlzw_sink_open(UnlzwSink *sink, UnlzwDrain drain, void *context) {
    sink->used = 0;
    sink->drain = drain;
    sink->context = context;
    sink->failed = false;
}

void unlzw_start() {
    for (int c = 0; c < CLEAR; ++c) {
        first_byte_of[c] = static_cast<unsigned char>(c);
        length_of[c] = 1;
    }
    stage = Stage::Header;
    failure = UNLZW_OK;
    bits = 0;
    bit_count = 0;
    padding_left = 0;
    previous_code = 0;
    runs = 0;
    start_run();
}

UnlzwResult unlzw_feed(const unsigned char *bytes, std::size_t count, UnlzwSink *sink) {
    if (stage == Stage::Failed)
        return failure;
    std::size_t i = 0;
    if (stage == Stage::Header && count > 0) {
        if (bytes[0] != HEADER_BYTE)
            return fail(UNLZW_BAD_HEADER);
        stage = Stage::Codes;
        i = 1;
    }
    for (; i < count; ++i) {
        if (padding_left > 0) {
            --padding_left;
            continue;
        }
        bits |= static_cast<uint64_t>(bytes[i]) << bit_count;
        bit_count += 8;
        ++group_bytes;
        while (bit_count >= width) {
            int code = static_cast<int>(bits & ((1u << width) - 1));
            bits >>= width;
            bit_count -= width;
            if (code == CLEAR && position > 1) {
                // The rest of CLEAR's byte is zero; the rest of its group is
                // padding that means nothing.
                if (bits != 0)
                    return fail(UNLZW_STRAY_BITS);
                padding_left = width - group_bytes;
                bit_count = 0;
                start_run();
                break;
            }
            if (!take_code(code, sink))
                return fail(failure);
            if (++group_codes == GROUP_CODES) {
                group_codes = 0;
                group_bytes = 0;
                width = width_at(position);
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
    if (!sink_flush(sink))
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
