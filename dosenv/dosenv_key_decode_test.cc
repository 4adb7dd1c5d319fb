// SPDX-License-Identifier: ISC
// Decoding what a terminal sends: keys with their PC values, one key for
// every multi-byte sequence, mouse reports apart from keys, and sequences
// that have not finished arriving.
#include "dosenv_key_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds byte strings to dosenv_key_decode and compares the number of bytes taken and the resulting
// event with what is expected. Small builder functions fill the case records, and one
// parameterized body runs them in three groups: keys, mouse reports and unfinished input. Each
// case starts from a zeroed table and looks only at the first event. Two separate tests cover what
// single events cannot show: calling the decoder repeatedly over a longer buffer, and which
// sequences the table refuses.
struct DecodeCase {
    // Becomes part of the test's name through case_name, so it must be unique within its group and
    // hold only letters, digits and underscores.
    const char *name;
    // A std::string, not a C string, because the ctrl_2 case is a single zero byte and needs its
    // length kept.
    std::string bytes;
    bool settle;
    std::size_t used; // 0: wait for more
    DosenvEventKind kind;
    uint16_t key;             // for DOSENV_EVENT_KEY
    DosenvMouseAction action; // for DOSENV_EVENT_MOUSE
    uint16_t button;
    int column, row;
    // googletest finds this by argument lookup and prints the case's name on failure; otherwise it
    // would dump the struct's raw bytes.
    friend void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }
};

// With settle false and the full size expected, the key must be recognized at once and wholly
// consumed. The mouse values are fillers that the test does not compare.
DecodeCase key(const char *name, const std::string &bytes, uint16_t value) {
    return {name, bytes, false, bytes.size(), DOSENV_EVENT_KEY, value, DOSENV_MOUSE_MOVE, 0, 0, 0};
}

DecodeCase mouse(const char *name, const std::string &bytes, DosenvMouseAction action,
                 uint16_t button, int column, int row) {
    return {name, bytes, false, bytes.size(), DOSENV_EVENT_MOUSE, 0, action, button, column, row};
}

// Only the 0 counts here: the test returns before it looks at the event.
DecodeCase partial(const char *name, const std::string &bytes) {
    return {name, bytes, false, 0, DOSENV_EVENT_KEY, 0, DOSENV_MOUSE_MOVE, 0, 0, 0};
}

// Takes the byte count separately because settling may consume less than the input: ESC [ is two
// bytes, but gives Escape for one and leaves the bracket for the next call.
DecodeCase settled(const char *name, const std::string &bytes, std::size_t used, uint16_t value) {
    return {name, bytes, true, used, DOSENV_EVENT_KEY, value, DOSENV_MOUSE_MOVE, 0, 0, 0};
}

// An unknown sequence must still be consumed whole, or its tail would come out as typed
// characters: ESC [ 9 9 ~ takes all 5 bytes.
DecodeCase unknown(const char *name, const std::string &bytes) {
    return {name, bytes, false, bytes.size(), DOSENV_EVENT_UNKNOWN, 0, DOSENV_MOUSE_MOVE, 0, 0, 0};
}

class Decode : public testing::TestWithParam<DecodeCase> {};

std::string case_name(const testing::TestParamInfo<DecodeCase> &p) {
    return p.param.name;
}

TEST_P(Decode, FirstEvent) {
    const DecodeCase &c = GetParam();
    // The braces zero count, which dosenv_key_table_add uses as the index of the next free entry.
    DosenvKeyTable table{};
    dosenv_key_table_add(&table, "\033A", DOSENV_KEY_UP); // a terminal's own sequence (vt52)
    dosenv_key_table_add_fallbacks(&table);
    DosenvInputEvent event{};
    std::size_t used =
        dosenv_key_decode(&table, reinterpret_cast<const unsigned char *>(c.bytes.data()),
                          c.bytes.size(), c.settle, &event);
    // Checked first and fatally, since the event means nothing if the decoder stopped at the wrong
    // place.
    ASSERT_EQ(used, c.used);
    if (used == 0)
        return;
    // Fatal too: the kind decides whether the key or the mouse fields carry the result.
    ASSERT_EQ(event.kind, c.kind);
    if (c.kind == DOSENV_EVENT_KEY) {
        EXPECT_EQ(event.key, c.key) << std::hex << event.key;
    }
    if (c.kind == DOSENV_EVENT_MOUSE) {
        EXPECT_EQ(event.mouse.action, c.action);
        EXPECT_EQ(event.mouse.button, c.button);
        EXPECT_EQ(event.mouse.column, c.column);
        EXPECT_EQ(event.mouse.row, c.row);
    }
}

// The modified keys are in no table entry. ESC [ 1 ; 5 A is reduced to ESC [ 1 A, which is not
// found either, and then to ESC [ A, the Up key; ESC O 2 P likewise ends as ESC O P.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decode,
    testing::Values(
        key("letter", "a", 0x61), key("capital", "A", 0x41), key("enter", "\r", DOSENV_KEY_ENTER),
        key("backspace_del", "\x7f", DOSENV_KEY_BACKSPACE),
        key("backspace_bs", "\b", DOSENV_KEY_BACKSPACE), key("ctrl_a", "\x01", 0x01),
        key("ctrl_2", std::string(1, '\0'), DOSENV_KEY_CTRL_2),
        key("f1_ss3", "\033OP", DOSENV_KEY_F1), key("f1_csi", "\033[11~", DOSENV_KEY_F1),
        key("f1_linux", "\033[[A", DOSENV_KEY_F1), key("f4", "\033OS", 0x3E00),
        key("f5", "\033[15~", 0x3F00), key("f10", "\033[21~", DOSENV_KEY_F10),
        key("f11", "\033[23~", DOSENV_KEY_F11), key("f12", "\033[24~", DOSENV_KEY_F12),
        key("up_normal", "\033[A", DOSENV_KEY_UP), key("up_application", "\033OA", DOSENV_KEY_UP),
        key("down", "\033[B", DOSENV_KEY_DOWN), key("right", "\033OC", DOSENV_KEY_RIGHT),
        key("left", "\033[D", DOSENV_KEY_LEFT), key("home", "\033[H", DOSENV_KEY_HOME),
        key("home_vt", "\033[1~", DOSENV_KEY_HOME), key("end", "\033OF", DOSENV_KEY_END),
        key("end_vt", "\033[4~", DOSENV_KEY_END), key("page_up", "\033[5~", DOSENV_KEY_PGUP),
        key("page_down", "\033[6~", DOSENV_KEY_PGDN), key("insert", "\033[2~", DOSENV_KEY_INS),
        key("delete", "\033[3~", DOSENV_KEY_DEL), key("keypad_enter", "\033OM", DOSENV_KEY_ENTER),
        key("terminfo_sequence", "\033A", DOSENV_KEY_UP),
        key("ctrl_up", "\033[1;5A", DOSENV_KEY_UP), key("shift_f5", "\033[15;2~", 0x3F00),
        key("shift_f1_ss3", "\033O2P", DOSENV_KEY_F1),
        key("utf8_e_acute_is_cp437", "\xc3\xa9", 0x82),
        key("utf8_without_cp437", "\xe2\x82\xac", '?'), unknown("unknown_csi", "\033[99~"),
        unknown("focus_in", "\033[I")),
    case_name);

// Old reports add 32 to each value: in "\033[M *%" the space is button 0, '*' (42) is column 10
// and '%' (37) is row 5. In the SGR form 16 sets none of the motion or wheel bits, so it stays a
// left press, while 64 makes a move.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Decode,
    testing::Values(
        mouse("sgr_left_press", "\033[<0;10;5M", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 10, 5),
        mouse("sgr_left_release", "\033[<0;10;5m", DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_LEFT, 10, 5),
        mouse("sgr_middle", "\033[<1;1;1M", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_MIDDLE, 1, 1),
        mouse("sgr_right", "\033[<2;80;25M", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_RIGHT, 80, 25),
        mouse("sgr_ctrl_click", "\033[<16;3;4M", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 3, 4),
        mouse("sgr_wheel_is_no_click", "\033[<64;10;5M", DOSENV_MOUSE_MOVE, DOSENV_MOUSE_LEFT, 10,
              5),
        mouse("sgr_motion", "\033[<32;11;5M", DOSENV_MOUSE_MOVE, DOSENV_MOUSE_LEFT, 11, 5),
        mouse("sgr_wide", "\033[<0;300;120M", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 300, 120),
        mouse("old_press", "\033[M *%", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 10, 5),
        mouse("old_release", "\033[M#*%", DOSENV_MOUSE_RELEASE, 7, 10, 5),
        mouse("old_right", "\033[M\"!!", DOSENV_MOUSE_PRESS, DOSENV_MOUSE_RIGHT, 1, 1),
        mouse("old_wheel", "\033[M`*%", DOSENV_MOUSE_MOVE, DOSENV_MOUSE_LEFT, 10, 5),
        unknown("sgr_broken", "\033[<0;10M")),
    case_name);

// 0xE9 could start a three-byte UTF-8 character, so alone it waits; followed by "a" it cannot, and
// is taken as itself without settling. That literal is split because "\xe9a" would be read as one
// hex escape.
INSTANTIATE_TEST_SUITE_P(
    Partial, Decode,
    testing::Values(partial("lone_escape", "\033"), partial("csi_start", "\033["),
                    partial("ss3_start", "\033O"), partial("f5_half", "\033[15"),
                    partial("sgr_half", "\033[<0;10;"), partial("old_half", "\033[M *"),
                    partial("utf8_half", "\xc3"), settled("escape_key", "\033", 1, DOSENV_KEY_ESC),
                    settled("alt_bracket_is_escape_first", "\033[", 1, DOSENV_KEY_ESC),
                    settled("broken_utf8", "\xc3", 1, 0xC3),
                    settled("latin1_byte", "\xe9", 1, 0xE9),
                    DecodeCase{"latin1_then_letter",
                               "\xe9"
                               "a",
                               false, 1, DOSENV_EVENT_KEY, 0xE9, DOSENV_MOUSE_MOVE, 0, 0, 0},
                    DecodeCase{"escape_then_letter", "\033x", false, 1, DOSENV_EVENT_KEY,
                               DOSENV_KEY_ESC, DOSENV_MOUSE_MOVE, 0, 0, 0}),
    case_name);

TEST(Decode, SeveralKeysInOneReadComeOneByOne) {
    DosenvKeyTable table{};
    dosenv_key_table_add_fallbacks(&table);
    // Five events in 17 bytes, taken as 3, 1, 9, 3 and 1. The last is a complete key, so settle
    // can stay false throughout.
    std::string bytes = "\033OPa\033[<0;2;3M\033[Bq";
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = bytes.size();
    std::vector<std::pair<DosenvEventKind, uint16_t>> seen;
    while (left > 0) {
        DosenvInputEvent e{};
        std::size_t used = dosenv_key_decode(&table, p, left, false, &e);
        // A result of 0 would leave the loop running forever, so it must end the test.
        ASSERT_GT(used, 0u);
        // Mouse events record their button in the key's place, letting one list of pairs hold both
        // kinds.
        seen.emplace_back(e.kind, e.kind == DOSENV_EVENT_KEY ? e.key : e.mouse.button);
        p += used;
        left -= used;
    }
    std::vector<std::pair<DosenvEventKind, uint16_t>> expected = {
        {DOSENV_EVENT_KEY, DOSENV_KEY_F1},
        {DOSENV_EVENT_KEY, 'a'},
        {DOSENV_EVENT_MOUSE, DOSENV_MOUSE_LEFT},
        {DOSENV_EVENT_KEY, DOSENV_KEY_DOWN},
        {DOSENV_EVENT_KEY, 'q'}};
    EXPECT_EQ(seen, expected);
}

TEST(Decode, TableIgnoresMouseSequencesAndKeepsItsSize) {
    DosenvKeyTable table{};
    dosenv_key_table_add(&table, "\033[<", 0x1111);
    // Stored as a key, this prefix would match before the mouse decoding is reached, and the three
    // bytes after it would be read as typed characters.
    dosenv_key_table_add(&table, "\033[M", 0x2222);
    dosenv_key_table_add(&table, nullptr, 0x3333);
    dosenv_key_table_add(&table, "", 0x4444);
    EXPECT_EQ(table.count, 0);
    // Tries 106 additions for 96 places; the last ten are dropped. Repeated sequences are not
    // merged, so the same one can fill the table.
    for (int i = 0; i < DOSENV_KEY_TABLE_SIZE + 10; ++i)
        dosenv_key_table_add(&table, "\033[9~", 0x5555);
    EXPECT_EQ(table.count, DOSENV_KEY_TABLE_SIZE);
}

} // namespace
