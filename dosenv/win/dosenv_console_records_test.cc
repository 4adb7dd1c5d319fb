// SPDX-License-Identifier: ISC
// The console's input records as a DOS program's keys and mouse: each key
// the value that the POSIX build decodes from what a terminal sends for the
// same key, the keys a terminal never sends no event, and the mouse's
// buttons as the driver's presses and releases at cells of the window.
#include "win/dosenv_console_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fields in the order in which the table reads best, padding or not.
struct KeyCase { // NOLINT(clang-analyzer-optin.performance.Padding)
    const char *name;
    WORD virtual_key;
    WORD scan_code;
    wchar_t character;
    DWORD state;
    std::string terminal_sends; // what a terminal sends for the key; empty: see value
    uint16_t value;             // for the keys that only the PC has, and "no key" (0)
    friend void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }
};

constexpr DWORD SHIFT = SHIFT_PRESSED;
constexpr DWORD CTRL = LEFT_CTRL_PRESSED;
constexpr DWORD ALT = LEFT_ALT_PRESSED;
constexpr DWORD ALT_GR = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
constexpr DWORD GREY = ENHANCED_KEY;

const KeyCase key_cases[] = {
    {"a", 'A', 0x1E, L'a', 0, "a", 0},
    {"shift_a", 'A', 0x1E, L'A', SHIFT, "A", 0},
    {"enter", VK_RETURN, 0x1C, 0x0D, 0, "\r", 0},
    {"grey_enter", VK_RETURN, 0x1C, 0x0D, GREY, "\033OM", 0},
    {"escape", VK_ESCAPE, 0x01, 0x1B, 0, "", DOSENV_KEY_ESC},
    {"escape_without_its_character", VK_ESCAPE, 0x01, 0, 0, "", DOSENV_KEY_ESC},
    {"backspace", VK_BACK, 0x0E, 0x08, 0, "\x7f", 0},
    {"tab", VK_TAB, 0x0F, 0x09, 0, "\t", 0},
    {"ctrl_a", 'A', 0x1E, 0x01, CTRL, "\x01", 0},
    {"ctrl_2", '2', 0x03, 0, CTRL, std::string(1, '\0'), 0},
    {"f1", VK_F1, 0x3B, 0, 0, "\033OP", 0},
    {"shift_f1", VK_F1, 0x3B, 0, SHIFT, "\033O2P", 0},
    {"f10", VK_F10, 0x44, 0, 0, "\033[21~", 0},
    {"f11", VK_F11, 0x57, 0, 0, "\033[23~", 0},
    {"f12", VK_F12, 0x58, 0, 0, "\033[24~", 0},
    {"up", VK_UP, 0x48, 0, GREY, "\033[A", 0},
    {"ctrl_up", VK_UP, 0x48, 0, GREY | CTRL, "\033[1;5A", 0},
    {"keypad_up", VK_UP, 0x48, 0, 0, "\033OA", 0},
    {"page_down", VK_NEXT, 0x51, 0, GREY, "\033[6~", 0},
    {"home", VK_HOME, 0x47, 0, GREY, "\033[H", 0},
    {"end", VK_END, 0x4F, 0, GREY, "\033[F", 0},
    {"insert", VK_INSERT, 0x52, 0, GREY, "\033[2~", 0},
    {"delete", VK_DELETE, 0x53, 0, GREY, "\033[3~", 0},
    {"e_acute", 0, 0, 0x00E9, 0, "\xC3\xA9", 0},
    {"omega", 0, 0, 0x03A9, 0, "\xCE\xA9", 0},
    {"not_in_437", 0, 0, 0x4E2D, 0, "\xE4\xB8\xAD", 0},
    {"beyond_the_bmp", 0, 0, 0xD83D, 0, "\xF0\x9F\x98\x80", 0},
    // What only the PC keyboard gives: Alt and a key is its scan code alone;
    // AltGr types the character it shows.
    {"alt_x", 'X', 0x2D, L'x', ALT, "", 0x2D00},
    {"alt_gr_at", 'Q', 0x10, L'@', ALT_GR, "", '@'},
    // No key at all.
    {"shift_alone", VK_SHIFT, 0x2A, 0, SHIFT, "", 0},
    {"ctrl_alone", VK_CONTROL, 0x1D, 0, CTRL, "", 0},
    {"alt_alone", VK_MENU, 0x38, 0, ALT, "", 0},
    {"caps_lock", VK_CAPITAL, 0x3A, 0, 0, "", 0},
    {"second_half_of_a_pair", 0, 0, 0xDE00, 0, "", 0},
    {"nothing_known", 0, 0, 0, 0, "", 0},
};

KEY_EVENT_RECORD key_down(const KeyCase &c) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = TRUE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = c.virtual_key;
    key.wVirtualScanCode = c.scan_code;
    key.uChar.UnicodeChar = c.character;
    key.dwControlKeyState = c.state;
    return key;
}

// The key that the POSIX build decodes from the bytes.
uint16_t decoded(const std::string &bytes) {
    DosenvKeyTable table{};
    dosenv_key_table_add_fallbacks(&table);
    DosenvInputEvent event{};
    std::size_t used = dosenv_key_decode(
        &table, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), true, &event);
    EXPECT_EQ(used, bytes.size()) << "one key";
    EXPECT_EQ(event.kind, DOSENV_EVENT_KEY);
    return event.key;
}

class RecordKey : public testing::TestWithParam<KeyCase> {};

TEST_P(RecordKey, IsTheKeyATerminalSendsForIt) {
    const KeyCase &c = GetParam();
    uint16_t expected = c.terminal_sends.empty() ? c.value : decoded(c.terminal_sends);
    EXPECT_EQ(dosenv_record_key(key_down(c)), expected);
    KEY_EVENT_RECORD released = key_down(c);
    released.bKeyDown = FALSE;
    EXPECT_EQ(dosenv_record_key(released), 0) << "a key released is none";
}

INSTANTIATE_TEST_SUITE_P(Keys, RecordKey, testing::ValuesIn(key_cases),
                         [](const testing::TestParamInfo<KeyCase> &p) { return p.param.name; });

INPUT_RECORD key_record(const KeyCase &c, WORD repeats) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent = key_down(c);
    record.Event.KeyEvent.wRepeatCount = repeats;
    return record;
}

TEST(RecordEvents, AKeyRepeatedIsThatManyKeysAsFarAsThereIsRoom) {
    DWORD buttons = 0;
    DosenvInputEvent events[DOSENV_RECORD_EVENTS_MAX];
    INPUT_RECORD record = key_record(key_cases[0], 3);
    ASSERT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, DOSENV_RECORD_EVENTS_MAX), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, DOSENV_EVENT_KEY);
        EXPECT_EQ(events[i].key, 'a');
    }
    EXPECT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, 2), 2);
    record.Event.KeyEvent.wRepeatCount = 0; // as some consoles report a key once
    EXPECT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, 4), 1);
}

INPUT_RECORD mouse(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = {x, y};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    return record;
}

struct Report {
    DosenvMouseAction action;
    uint16_t button;
    int column, row;
    bool operator==(const Report &) const = default;
    friend void PrintTo(const Report &r, std::ostream *os) {
        *os << "{action " << r.action << ", button " << r.button << ", " << r.column << "," << r.row
            << "}";
    }
};

// The reports that the records make one after the other, for a window
// whose top left is the buffer's cell (0, 100).
std::vector<Report> reports(const std::vector<INPUT_RECORD> &records) {
    std::vector<Report> made;
    DWORD buttons = 0;
    for (const INPUT_RECORD &record : records) {
        DosenvInputEvent events[DOSENV_RECORD_EVENTS_MAX];
        int n = dosenv_record_events(record, &buttons, {0, 100}, events, DOSENV_RECORD_EVENTS_MAX);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(events[i].kind, DOSENV_EVENT_MOUSE);
            made.push_back({events[i].mouse.action, events[i].mouse.button, events[i].mouse.column,
                            events[i].mouse.row});
        }
    }
    return made;
}

TEST(RecordEvents, TheMouseButtonsArePressesAndReleasesAtCellsOfTheWindow) {
    const DWORD left = FROM_LEFT_1ST_BUTTON_PRESSED, right = RIGHTMOST_BUTTON_PRESSED,
                middle = FROM_LEFT_2ND_BUTTON_PRESSED;
    std::vector<Report> expected = {
        {DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 11, 5},
        {DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_LEFT, 13, 5},
        {DOSENV_MOUSE_PRESS, DOSENV_MOUSE_LEFT, 13, 5}, // the second press of a double click
        {DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_LEFT, 13, 5},
        {DOSENV_MOUSE_PRESS, DOSENV_MOUSE_RIGHT, 1, 1},
        {DOSENV_MOUSE_PRESS, DOSENV_MOUSE_MIDDLE, 1, 1},
        {DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_RIGHT, 1, 1},
        {DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_MIDDLE, 1, 1},
        {DOSENV_MOUSE_MOVE, 0, 80, 25}, // a wheel's turn, no click
    };
    EXPECT_EQ(reports({
                  mouse(10, 104, 0, MOUSE_MOVED), // a move alone: nothing
                  mouse(10, 104, left, 0),
                  mouse(12, 104, left, MOUSE_MOVED), // dragged: nothing
                  mouse(12, 104, 0, 0),
                  mouse(12, 104, left, DOUBLE_CLICK),
                  mouse(12, 104, 0, 0),
                  mouse(0, 100, right | middle, 0),
                  mouse(0, 100, 0, 0),
                  mouse(79, 124, 0x00780000, MOUSE_WHEELED),
              }),
              expected);
}

TEST(RecordEvents, OtherRecordsAreNoInput) {
    DWORD buttons = 0;
    DosenvInputEvent events[DOSENV_RECORD_EVENTS_MAX];
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    EXPECT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, DOSENV_RECORD_EVENTS_MAX), 0);
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    EXPECT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, DOSENV_RECORD_EVENTS_MAX), 0);
    record.EventType = MENU_EVENT;
    EXPECT_EQ(dosenv_record_events(record, &buttons, {0, 0}, events, DOSENV_RECORD_EVENTS_MAX), 0);
}

} // namespace
