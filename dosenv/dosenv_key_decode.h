// SPDX-License-Identifier: ISC
// Turns the bytes a terminal sends into keys with the values the PC keyboard
// gives (a character code, or a scan code times 256 for an extended key) and
// into mouse reports: every key is one event, however many bytes it sends.
// Knows nothing of file descriptors or time: the caller says when a partial
// escape sequence has waited long enough to be taken as the Escape key and
// what follows it (dosenv_keys.h reads and times the terminal's bytes).
#pragma once

#include <cstddef>
#include <cstdint>

// Key values of the extended keys: scan code in the high byte.
constexpr uint16_t DOSENV_KEY_F1 = 0x3B00;
constexpr uint16_t DOSENV_KEY_F10 = 0x4400;
constexpr uint16_t DOSENV_KEY_F11 = 0x8500;
constexpr uint16_t DOSENV_KEY_F12 = 0x8600;
constexpr uint16_t DOSENV_KEY_HOME = 0x4700;
constexpr uint16_t DOSENV_KEY_UP = 0x4800;
constexpr uint16_t DOSENV_KEY_PGUP = 0x4900;
constexpr uint16_t DOSENV_KEY_LEFT = 0x4B00;
constexpr uint16_t DOSENV_KEY_RIGHT = 0x4D00;
constexpr uint16_t DOSENV_KEY_END = 0x4F00;
constexpr uint16_t DOSENV_KEY_DOWN = 0x5000;
constexpr uint16_t DOSENV_KEY_PGDN = 0x5100;
constexpr uint16_t DOSENV_KEY_INS = 0x5200;
constexpr uint16_t DOSENV_KEY_DEL = 0x5300;
constexpr uint16_t DOSENV_KEY_ENTER = 0x0D;
constexpr uint16_t DOSENV_KEY_BACKSPACE = 0x08;
constexpr uint16_t DOSENV_KEY_ESC = 0x1B;
constexpr uint16_t DOSENV_KEY_CTRL_2 = 0x0300; // Ctrl-2 (Ctrl-@), which sends the byte 0

// Button bits of the mouse mask: left, right, middle.
constexpr uint16_t DOSENV_MOUSE_LEFT = 1;
constexpr uint16_t DOSENV_MOUSE_RIGHT = 2;
constexpr uint16_t DOSENV_MOUSE_MIDDLE = 4;

enum DosenvMouseAction { DOSENV_MOUSE_PRESS, DOSENV_MOUSE_RELEASE, DOSENV_MOUSE_MOVE };

struct DosenvMouseReport {
    DosenvMouseAction action; // a wheel turn or a motion is a DOSENV_MOUSE_MOVE
    uint16_t button; // the button's mask bit; a release of the old form names none: all bits
    int column;      // 1-based text cell
    int row;
};

enum DosenvEventKind { DOSENV_EVENT_KEY, DOSENV_EVENT_MOUSE, DOSENV_EVENT_UNKNOWN };

struct DosenvInputEvent {
    DosenvEventKind kind; // DOSENV_EVENT_UNKNOWN: a complete sequence of no key we know
    uint16_t key;
    DosenvMouseReport mouse;
};

constexpr std::size_t DOSENV_KEY_SEQUENCE_MAX = 15;
constexpr int DOSENV_KEY_TABLE_SIZE = 96;

struct DosenvKeySequence {
    char bytes[DOSENV_KEY_SEQUENCE_MAX + 1];
    std::size_t length;
    uint16_t key;
};

struct DosenvKeyTable {
    DosenvKeySequence entries[DOSENV_KEY_TABLE_SIZE];
    int count;
};

// Adds a sequence (from terminfo, say); a null, empty, too long or mouse
// prefix sequence is ignored, as is one that does not fit.
void dosenv_key_table_add(DosenvKeyTable *table, const char *sequence, uint16_t key);
// Adds the sequences common xterm-like terminals and the Linux console send.
void dosenv_key_table_add_fallbacks(DosenvKeyTable *table);

// Decodes the first event in bytes[0 .. length). Returns how many bytes it
// took, 0 when the bytes are only the start of a sequence that may go on.
// With settle set, a start that goes no further is taken as it is: a lone
// ESC is the Escape key.
std::size_t dosenv_key_decode(const DosenvKeyTable *table, const unsigned char *bytes,
                              std::size_t length, bool settle, DosenvInputEvent *event);
