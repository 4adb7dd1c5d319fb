// SPDX-License-Identifier: ISC
// Test-only: the reference encoder, a deliberately plain coder that puts one
// byte at a time through the dictionary table and the group buffer exactly as
// the stream's rules describe them. The equivalence tests hold the real
// encoder to its output byte for byte; it is never built into a program.
#pragma once

#include <cstdint>
#include <string>

namespace lzw_test {

class ReferenceEncoder {
  public:
    // Codes one whole stream and appends it to out. The group buffer carries
    // over from the previous stream of the same instance, as in a process.
    void encode(const std::string &input, std::string &out);

    // Starts a stream and codes the input, but never finishes it: the codes
    // packed so far stay in the group buffer, for the next stream.
    void encode_unfinished(const std::string &input, std::string &out);

    // How often a probe stopped at a stored key 0 and the new entry took its
    // slot: the case in which the table's layout shows in the output.
    int64_t probes_ended_by_key_zero() const { return probes_ended_by_key_zero_; }

    // What the streams coded so far went through, for tests that must show
    // their inputs reach the cases they are aimed at.
    struct Events {
        // Clear codes by their width and by the codes of the run before them
        // in their group (0 to 7).
        int64_t clears[13][8] = {};
        int64_t key_zero_elsewhere = 0; // a key 0 entered outside slot 0
        int64_t key_zero_lost = 0;      // a new entry took the slot of a key 0
        int64_t filled_at_check = 0;    // entry 4095 made by the code of a rate check
    };
    const Events &events() const { return events_; }

  private:
    void start(std::string &out);
    void put_byte(unsigned char byte, std::string &out);
    void finish(std::string &out);
    void emit_code(int code, std::string &out);
    void check_rate(std::string &out);
    void clear_keys();
    void write_group(int count, std::string &out);

    static constexpr int TABLE_SIZE = 5003;
    int32_t hash_keys_[TABLE_SIZE] = {};
    uint16_t hash_codes_[TABLE_SIZE] = {};
    int next_code_ = 0;
    int prefix_code_ = 0;
    int code_width_ = 0;
    int width_limit_ = 0;
    unsigned char group_buffer_[12] = {};
    int group_bits_ = 0;
    int64_t in_count_ = 0;
    int64_t out_count_ = 0;
    int64_t next_check_ = 0;
    int64_t out_at_check_ = 0;
    int64_t baseline_ = 0;
    bool clear_pending_ = false;
    bool awaiting_first_ = true;
    int64_t probes_ended_by_key_zero_ = 0;
    Events events_;
};

} // namespace lzw_test
