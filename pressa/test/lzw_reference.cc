// SPDX-License-Identifier: ISC
#include "lzw_reference.h"

#include <cstring>

namespace lzw_test {

void ReferenceEncoder::encode(const std::string &input, std::string &out) {
    start(out);
    for (char c : input)
        put_byte(static_cast<unsigned char>(c), out);
    finish(out);
}

void ReferenceEncoder::encode_unfinished(const std::string &input, std::string &out) {
    start(out);
    for (char c : input)
        put_byte(static_cast<unsigned char>(c), out);
}

void ReferenceEncoder::clear_keys() {
    // Every key becomes -1, a free slot; hash_codes_ may stay stale because it is read only after
    // a key matches.
    std::memset(hash_keys_, 0xFF, sizeof hash_keys_);
}

void ReferenceEncoder::start(std::string &out) {
    // Only the bit count is reset: bytes left in group_buffer_ can still go out as padding when a
    // clear code cuts a group short.
    group_bits_ = 0;
    out_at_check_ = 1;
    out_count_ = 1;
    baseline_ = 0;
    clear_pending_ = false;
    in_count_ = 1;
    next_check_ = 2048;
    code_width_ = 9;
    width_limit_ = 511;
    next_code_ = 257;
    clear_keys();
    out.push_back('\x0c');
    awaiting_first_ = true;
}

void ReferenceEncoder::put_byte(unsigned char byte, std::string &out) {
    if (awaiting_first_) {
        prefix_code_ = byte;
        awaiting_first_ = false;
        return;
    }
    ++in_count_;
    // prefix_code_ stays below 4096, so each pair of byte and prefix has its own key, and the slot
    // is at most 4095.
    int32_t key = (int32_t{byte} << 12) + prefix_code_;
    int slot = (byte << 4) ^ prefix_code_;
    if (hash_keys_[slot] == key) {
        prefix_code_ = hash_codes_[slot];
        return;
    }
    if (hash_keys_[slot] >= 0) {
        // Modulo 5003, subtracting the step advances by the starting slot: from 100 the step is
        // 4903, giving 200, then 300. At most 3839 entries exist, so the probe always finds a free
        // slot.
        int step = slot == 0 ? 1 : TABLE_SIZE - slot;
        for (;;) {
            slot -= step;
            if (slot < 0)
                slot += TABLE_SIZE;
            if (hash_keys_[slot] == key) {
                prefix_code_ = hash_codes_[slot];
                return;
            }
            if (hash_keys_[slot] <= 0) {
                if (hash_keys_[slot] == 0)
                    ++probes_ended_by_key_zero_;
                break;
            }
        }
    }
    // Must come before the new entry is made, since emit_code() tests next_code_ to choose the
    // next width: the code sent when next_code_ is 512 still has 9 bits, the one after it 10.
    emit_code(prefix_code_, out);
    prefix_code_ = byte;
    if (next_code_ < 4096) {
        if (hash_keys_[slot] == 0)
            ++events_.key_zero_lost;
        if (key == 0 && slot != 0)
            ++events_.key_zero_elsewhere;
        hash_codes_[slot] = static_cast<uint16_t>(next_code_++);
        hash_keys_[slot] = key;
        if (next_code_ == 4096 && in_count_ >= next_check_)
            ++events_.filled_at_check;
    }
    if (in_count_ >= next_check_)
        check_rate(out);
}

void ReferenceEncoder::write_group(int count, std::string &out) {
    out.append(reinterpret_cast<const char *>(group_buffer_), static_cast<std::size_t>(count));
    out_count_ += count;
}

void ReferenceEncoder::emit_code(int code, std::string &out) {
    if (code < 0) {
        // Rounds up to whole bytes: three 9-bit codes are 27 bits, so 4 bytes go out.
        int n = (group_bits_ + 7) / 8;
        if (n > 0)
            write_group(n, out);
        group_bits_ = 0;
        return;
    }
    // Bit by bit. A byte is cleared when a code's bit first lands at its
    // bit 0; a code that starts inside a byte finds the bits above the
    // previous code already clear.
    for (int b = 0; b < code_width_; ++b) {
        int at = group_bits_ + b;
        auto &byte = group_buffer_[at / 8];
        if (at % 8 == 0)
            byte = 0;
        byte = static_cast<unsigned char>(byte | (((code >> b) & 1) << (at % 8)));
    }
    group_bits_ += code_width_;
    if (group_bits_ == 8 * code_width_) {
        write_group(code_width_, out);
        group_bits_ = 0;
    }
    if (next_code_ > width_limit_ || clear_pending_) {
        // A clear code sends its whole group, unless it was the eighth code and the group has just
        // gone out.
        if (group_bits_ > 0)
            write_group(code_width_, out);
        group_bits_ = 0;
        if (clear_pending_) {
            code_width_ = 9;
            width_limit_ = 511;
            clear_pending_ = false;
        } else {
            ++code_width_;
            // next_code_ stops at 4096, so this limit is never passed and the width stays at 12.
            width_limit_ = code_width_ == 12 ? 4096 : (1 << code_width_) - 1;
        }
    }
}

void ReferenceEncoder::check_rate(std::string &out) {
    next_check_ = in_count_ + 2048;
    if (baseline_ == 0) {
        // With a baseline of 1500 bytes, a later window of 1501 clears the table and one of 1500
        // does not. Bytes still in the group buffer are not counted.
        baseline_ = out_count_ - out_at_check_;
    } else if (out_count_ - out_at_check_ > baseline_) {
        ++events_.clears[code_width_][group_bits_ / code_width_];
        clear_keys();
        next_code_ = 257;
        // Set before the call, so that 256 goes out at the old width and the return to 9 bits
        // follows it.
        clear_pending_ = true;
        emit_code(256, out);
        baseline_ = 0;
    }
    out_at_check_ = out_count_;
}

void ReferenceEncoder::finish(std::string &out) {
    if (!awaiting_first_)
        emit_code(prefix_code_, out);
    // Flushes the partial group; for empty input there is none, leaving just the header byte.
    emit_code(-1, out);
}

} // namespace lzw_test
