// SPDX-License-Identifier: ISC
#include "dosenv_console_records.h"

#include "dosenv_code_page.h"
#include "dosenv_utf8.h"

namespace {

// Scan codes whose BIOS values are not the scan code: the enhanced
// keyboard's F11 and F12.
constexpr WORD SCAN_F11 = 0x57;
constexpr WORD SCAN_F12 = 0x58;

bool is_modifier(WORD virtual_key) {
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// The character of keys that some consoles report without one.
wchar_t character_of(WORD virtual_key) {
    switch (virtual_key) {
    case VK_ESCAPE:
        return 0x1B;
    case VK_RETURN:
        return 0x0D;
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return 0x09;
    default:
        return 0;
    }
}

// A typed character as a key: ASCII as it is (DEL is the Backspace key, as
// from a terminal), anything else as its code page 437 byte, "?" when that
// page has none.
uint16_t character_key(wchar_t c) {
    if (c == 0x7F)
        return DOSENV_KEY_BACKSPACE;
    if (c < 0x80)
        return c;
    if (c >= 0xD800 && c <= 0xDBFF)
        return '?'; // beyond the BMP: no code page 437 character
    char utf8[UTF8_SEQUENCE_MAX];
    std::size_t length = dosenv_utf8_encode(c, utf8);
    unsigned char byte = 0;
    if (!dosenv_code_page_437_byte(reinterpret_cast<const unsigned char *>(utf8), length, &byte))
        return '?';
    return byte == 0x7F ? DOSENV_KEY_BACKSPACE : byte;
}

DosenvInputEvent key_event(uint16_t key) {
    DosenvInputEvent event{};
    event.kind = DOSENV_EVENT_KEY;
    event.key = key;
    return event;
}

DosenvInputEvent mouse_event(DosenvMouseAction action, uint16_t button, COORD at, COORD window) {
    DosenvInputEvent event{};
    event.kind = DOSENV_EVENT_MOUSE;
    event.mouse.action = action;
    event.mouse.button = button;
    event.mouse.column = at.X - window.X + 1;
    event.mouse.row = at.Y - window.Y + 1;
    return event;
}

int key_events(const KEY_EVENT_RECORD &record, DosenvInputEvent *events, int room) {
    uint16_t key = dosenv_record_key(record);
    if (key == 0)
        return 0;
    // A key held down that the console reports once for several repeats.
    int count = record.wRepeatCount > 0 ? record.wRepeatCount : 1;
    if (count > room)
        count = room;
    for (int i = 0; i < count; ++i)
        events[i] = key_event(key);
    return count;
}

int mouse_events(const MOUSE_EVENT_RECORD &record, DWORD *buttons, COORD window,
                 DosenvInputEvent *events, int room) {
    static const uint16_t BUTTONS[] = {DOSENV_MOUSE_LEFT, DOSENV_MOUSE_RIGHT, DOSENV_MOUSE_MIDDLE};
    int count = 0;
    if ((record.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) != 0 && count < room)
        events[count++] = mouse_event(DOSENV_MOUSE_MOVE, 0, record.dwMousePosition, window);
    // The console's first three buttons are the driver's: left, right,
    // middle. A wheel's turn keeps its amount in the high word.
    DWORD now =
        record.dwButtonState & (DOSENV_MOUSE_LEFT | DOSENV_MOUSE_RIGHT | DOSENV_MOUSE_MIDDLE);
    for (uint16_t button : BUTTONS) {
        if (((now ^ *buttons) & button) == 0 || count == room)
            continue;
        DosenvMouseAction action = (now & button) != 0 ? DOSENV_MOUSE_PRESS : DOSENV_MOUSE_RELEASE;
        events[count++] = mouse_event(action, button, record.dwMousePosition, window);
        *buttons ^= button;
    }
    return count;
}

} // namespace

uint16_t dosenv_record_key(const KEY_EVENT_RECORD &key) {
    if (!key.bKeyDown || is_modifier(key.wVirtualKeyCode))
        return 0;
    wchar_t c = key.uChar.UnicodeChar;
    if (c == 0)
        c = character_of(key.wVirtualKeyCode);
    if (c >= 0xDC00 && c <= 0xDFFF)
        return 0; // the second half of a pair, whose first half was the key
    const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
    const DWORD ctrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
    // Alt and a character key: the BIOS gave the key's scan code alone.
    // AltGr (Alt with Ctrl) types a character of its own.
    bool alt_alone = (key.dwControlKeyState & alt) != 0 && (key.dwControlKeyState & ctrl) == 0;
    if (c != 0 && !(alt_alone && key.wVirtualScanCode != 0))
        return character_key(c);
    if (key.wVirtualScanCode == 0)
        return 0;
    if (key.wVirtualScanCode == SCAN_F11)
        return DOSENV_KEY_F11;
    if (key.wVirtualScanCode == SCAN_F12)
        return DOSENV_KEY_F12;
    return static_cast<uint16_t>((key.wVirtualScanCode & 0xFF) << 8);
}

int dosenv_record_events(const INPUT_RECORD &record, DWORD *buttons, COORD window,
                         DosenvInputEvent *events, int room) {
    if (room > DOSENV_RECORD_EVENTS_MAX)
        room = DOSENV_RECORD_EVENTS_MAX;
    if (room <= 0)
        return 0;
    if (record.EventType == KEY_EVENT)
        return key_events(record.Event.KeyEvent, events, room);
    if (record.EventType == MOUSE_EVENT)
        return mouse_events(record.Event.MouseEvent, buttons, window, events, room);
    return 0;
}
