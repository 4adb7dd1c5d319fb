// SPDX-License-Identifier: ISC
// Decoding what a terminal sends: keys with their PC values, one key for
// every multi-byte sequence, mouse reports apart from keys, and sequences
// that have not finished arriving.
#include "keydecode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the decoding tables: the bytes fed in, and what decode_input must report for the
// first event in them. The helpers below fill in rows of one sort each, and the parameterised test
// checks only the fields that belong to the row's kind. GoogleTest finds PrintTo by itself and
// shows the row's name when a case fails.
struct DecodeCase {
    const char *name;
    std::string bytes;
    bool settle;
    std::size_t used; // 0: wait for more
    InputKind kind;
    uint16_t key;       // for INPUT_KEY
    MouseAction action; // for INPUT_MOUSE
    uint16_t button;
    int column, row;
    friend void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }
};

// The whole string must be used up with settle off, so a row also proves that the key is
// recognised at once, without waiting for a timeout.
DecodeCase key(const char *name, const std::string &bytes, uint16_t value) {
    return {name, bytes, false, bytes.size(), INPUT_KEY, value, MOUSE_MOVE, 0, 0, 0};
}

DecodeCase mouse(const char *name, const std::string &bytes, MouseAction action, uint16_t button,
                 int column, int row) {
    return {name, bytes, false, bytes.size(), INPUT_MOUSE, 0, action, button, column, row};
}

// With 0 bytes used the test stops before it looks at the event, so the values after that 0 are
// only filler.
DecodeCase partial(const char *name, const std::string &bytes) {
    return {name, bytes, false, 0, INPUT_KEY, 0, MOUSE_MOVE, 0, 0, 0};
}

// The count is given separately because settling may take less than the whole string: ESC [ gives
// the Escape key for 1 byte and leaves the bracket for the next call.
DecodeCase settled(const char *name, const std::string &bytes, std::size_t used, uint16_t value) {
    return {name, bytes, true, used, INPUT_KEY, value, MOUSE_MOVE, 0, 0, 0};
}

// An unknown sequence must still be used up whole, or its tail would come out as typed characters.
DecodeCase dropped(const char *name, const std::string &bytes) {
    return {name, bytes, false, bytes.size(), INPUT_DROPPED, 0, MOUSE_MOVE, 0, 0, 0};
}

class Decode : public testing::TestWithParam<DecodeCase> {};

// GoogleTest builds test names from this, so row names must be unique within a suite and hold only
// letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<DecodeCase> &p) {
    return p.param.name;
}

TEST_P(Decode, FirstEvent) {
    const DecodeCase &c = GetParam();
    // The braces zero the count, which key_table_add uses as the index of the next free entry.
    KeyTable table{};
    // No rule in the decoder covers ESC A; without this entry it would come out as the Escape key
    // followed by a letter.
    key_table_add(&table, "\033A", KEY_UP); // a terminal's own sequence (vt52)
    key_table_add_fallbacks(&table);
    InputEvent event{};
    std::size_t used = decode_input(&table, reinterpret_cast<const unsigned char *>(c.bytes.data()),
                                    c.bytes.size(), c.settle, &event);
    // A fatal check, since the event means nothing when the wrong number of bytes was taken.
    ASSERT_EQ(used, c.used);
    if (used == 0)
        return;
    ASSERT_EQ(event.kind, c.kind);
    if (c.kind == INPUT_KEY) {
        EXPECT_EQ(event.key, c.key) << std::hex << event.key;
    }
    if (c.kind == INPUT_MOUSE) {
        EXPECT_EQ(event.mouse.action, c.action);
        EXPECT_EQ(event.mouse.button, c.button);
        EXPECT_EQ(event.mouse.column, c.column);
        EXPECT_EQ(event.mouse.row, c.row);
    }
}

// Modified keys are found by stripping the modifier: ESC [ 1 ; 5 A is tried as ESC [ 1 A, then as
// ESC [ A, which is Up, and ESC O 2 P ends as ESC O P, which is F1. The Linux console's ESC [ [ A
// depends on its table entry, as the second bracket would otherwise count as a final byte and
// leave the A behind. The euro sign has no place in code page 437, hence the question mark.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decode,
    testing::Values(key("letter", "a", 0x61), key("capital", "A", 0x41),
                    key("enter", "\r", KEY_ENTER), key("backspace_del", "\x7f", KEY_BACKSPACE),
                    key("backspace_bs", "\b", KEY_BACKSPACE), key("ctrl_a", "\x01", 0x01),
                    key("ctrl_2", std::string(1, '\0'), KEY_CTRL_2),
                    key("f1_ss3", "\033OP", KEY_F1), key("f1_csi", "\033[11~", KEY_F1),
                    key("f1_linux", "\033[[A", KEY_F1), key("f4", "\033OS", 0x3E00),
                    key("f5", "\033[15~", 0x3F00), key("f10", "\033[21~", KEY_F10),
                    key("f11", "\033[23~", KEY_F11), key("f12", "\033[24~", KEY_F12),
                    key("up_normal", "\033[A", KEY_UP), key("up_application", "\033OA", KEY_UP),
                    key("down", "\033[B", KEY_DOWN), key("right", "\033OC", KEY_RIGHT),
                    key("left", "\033[D", KEY_LEFT), key("home", "\033[H", KEY_HOME),
                    key("home_vt", "\033[1~", KEY_HOME), key("end", "\033OF", KEY_END),
                    key("end_vt", "\033[4~", KEY_END), key("page_up", "\033[5~", KEY_PGUP),
                    key("page_down", "\033[6~", KEY_PGDN), key("insert", "\033[2~", KEY_INS),
                    key("delete", "\033[3~", KEY_DEL), key("keypad_enter", "\033OM", KEY_ENTER),
                    key("terminfo_sequence", "\033A", KEY_UP), key("ctrl_up", "\033[1;5A", KEY_UP),
                    key("shift_f5", "\033[15;2~", 0x3F00), key("shift_f1_ss3", "\033O2P", KEY_F1),
                    key("utf8_e_acute_is_cp437", "\xc3\xa9", 0x82),
                    key("utf8_without_cp437", "\xe2\x82\xac", '?'),
                    dropped("unknown_csi", "\033[99~"), dropped("focus_in", "\033[I")),
    case_name);

// In the old form each byte is 32 more than its value: * is 42, so column 10, and % is 37, so row
// 5. There # gives button 3, a release that names no button and so carries the full mask, 1 + 2 +
// 4 = 7. Button value 16 only marks Ctrl and stays a left click, while 32 and 64 make the report a
// move, though its low bits still read as the left button. Column 300 fits the SGR form only, as
// one byte reaches no further than 255 - 32 = 223.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Decode,
    testing::Values(mouse("sgr_left_press", "\033[<0;10;5M", MOUSE_PRESS, MOUSE_LEFT, 10, 5),
                    mouse("sgr_left_release", "\033[<0;10;5m", MOUSE_RELEASE, MOUSE_LEFT, 10, 5),
                    mouse("sgr_middle", "\033[<1;1;1M", MOUSE_PRESS, MOUSE_MIDDLE, 1, 1),
                    mouse("sgr_right", "\033[<2;80;25M", MOUSE_PRESS, MOUSE_RIGHT, 80, 25),
                    mouse("sgr_ctrl_click", "\033[<16;3;4M", MOUSE_PRESS, MOUSE_LEFT, 3, 4),
                    mouse("sgr_wheel_is_no_click", "\033[<64;10;5M", MOUSE_MOVE, MOUSE_LEFT, 10, 5),
                    mouse("sgr_motion", "\033[<32;11;5M", MOUSE_MOVE, MOUSE_LEFT, 11, 5),
                    mouse("sgr_wide", "\033[<0;300;120M", MOUSE_PRESS, MOUSE_LEFT, 300, 120),
                    mouse("old_press", "\033[M *%", MOUSE_PRESS, MOUSE_LEFT, 10, 5),
                    mouse("old_release", "\033[M#*%", MOUSE_RELEASE, 7, 10, 5),
                    mouse("old_right", "\033[M\"!!", MOUSE_PRESS, MOUSE_RIGHT, 1, 1),
                    mouse("old_wheel", "\033[M`*%", MOUSE_MOVE, MOUSE_LEFT, 10, 5),
                    dropped("sgr_broken", "\033[<0;10M")),
    case_name);

// The last two rows are written out because no helper pairs settle off with a string used up only
// in part. There the second byte already shows that no sequence is coming, so the first is taken
// without waiting. The literal E9 is split from the letter a, which would otherwise be read as a
// third hex digit.
INSTANTIATE_TEST_SUITE_P(
    Partial, Decode,
    testing::Values(partial("lone_escape", "\033"), partial("csi_start", "\033["),
                    partial("ss3_start", "\033O"), partial("f5_half", "\033[15"),
                    partial("sgr_half", "\033[<0;10;"), partial("old_half", "\033[M *"),
                    partial("utf8_half", "\xc3"), settled("escape_key", "\033", 1, KEY_ESC),
                    settled("alt_bracket_is_escape_first", "\033[", 1, KEY_ESC),
                    settled("broken_utf8", "\xc3", 1, 0xC3),
                    settled("latin1_byte", "\xe9", 1, 0xE9),
                    DecodeCase{"latin1_then_letter",
                               "\xe9"
                               "a",
                               false, 1, INPUT_KEY, 0xE9, MOUSE_MOVE, 0, 0, 0},
                    DecodeCase{"escape_then_letter", "\033x", false, 1, INPUT_KEY, KEY_ESC,
                               MOUSE_MOVE, 0, 0, 0}),
    case_name);

// Walks one buffer as a caller would, moving on by what each call used: 3, 1, 9, 3 and 1 bytes.
TEST(Decode, SeveralKeysInOneReadComeOneByOne) {
    KeyTable table{};
    key_table_add_fallbacks(&table);
    std::string bytes = "\033OPa\033[<0;2;3M\033[Bq";
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = bytes.size();
    std::vector<std::pair<InputKind, uint16_t>> seen;
    while (left > 0) {
        InputEvent e{};
        std::size_t used = decode_input(&table, p, left, false, &e);
        // Must be fatal: with 0 bytes used, the loop would never end.
        ASSERT_GT(used, 0u);
        seen.emplace_back(e.kind, e.kind == INPUT_KEY ? e.key : e.mouse.button);
        p += used;
        left -= used;
    }
    std::vector<std::pair<InputKind, uint16_t>> expected = {{INPUT_KEY, KEY_F1},
                                                            {INPUT_KEY, 'a'},
                                                            {INPUT_MOUSE, MOUSE_LEFT},
                                                            {INPUT_KEY, KEY_DOWN},
                                                            {INPUT_KEY, 'q'}};
    EXPECT_EQ(seen, expected);
}

TEST(Decode, TableIgnoresMouseSequencesAndKeepsItsSize) {
    KeyTable table{};
    // As table entries, these prefixes would match before the mouse decoding is reached, and the
    // rest of a report would be read as typed text.
    key_table_add(&table, "\033[<", 0x1111);
    key_table_add(&table, "\033[M", 0x2222);
    key_table_add(&table, nullptr, 0x3333);
    key_table_add(&table, "", 0x4444);
    EXPECT_EQ(table.count, 0);
    // Duplicates are not merged, so the same sequence fills the 96 entries and the last ten calls
    // change nothing.
    for (int i = 0; i < KEY_TABLE_SIZE + 10; ++i)
        key_table_add(&table, "\033[9~", 0x5555);
    EXPECT_EQ(table.count, KEY_TABLE_SIZE);
}

} // namespace
