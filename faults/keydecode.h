// SPDX-License-Identifier: ISC
// Turns the bytes a terminal sends into keys with the values the PC keyboard
// gives (a character code, or a scan code times 256 for an extended key) and
// into mouse reports. Knows nothing of file descriptors or time: the caller
// says when a partial escape sequence has waited long enough to be taken as
// the Escape key and what follows it.
#pragma once

#include <cstddef>
#include <cstdint>

// Key values of the extended keys: scan code in the high byte.
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_F11 = 0x8500;
constexpr uint16_t KEY_F12 = 0x8600;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INS = 0x5200;
constexpr uint16_t KEY_DEL = 0x5300;
constexpr uint16_t KEY_ENTER = 0x0D;
constexpr uint16_t KEY_BACKSPACE = 0x08;
constexpr uint16_t KEY_ESC = 0x1B;
constexpr uint16_t KEY_CTRL_2 = 0x0300; // Ctrl-2 (Ctrl-@), which sends the byte 0

// Button bits of the mouse mask: left, right, middle.
constexpr uint16_t MOUSE_LEFT = 1;
constexpr uint16_t MOUSE_RIGHT = 2;
constexpr uint16_t MOUSE_MIDDLE = 4;

enum MouseAction { MOUSE_PRESS, MOUSE_RELEASE, MOUSE_MOVE };

struct MouseReport {
    MouseAction action; // a wheel turn or a motion is a MOUSE_MOVE
    uint16_t button;    // the button's mask bit; a release of the old form names none: all bits
    int column;         // 1-based text cell
    int row;
};

enum InputKind { INPUT_KEY, INPUT_MOUSE, INPUT_DROPPED };

struct InputEvent {
    InputKind kind; // INPUT_DROPPED: a complete sequence of no key we know
    uint16_t key;
    MouseReport mouse;
};

constexpr std::size_t KEY_SEQUENCE_MAX = 15;
constexpr int KEY_TABLE_SIZE = 96;

struct KeySequence {
    char bytes[KEY_SEQUENCE_MAX + 1];
    std::size_t length;
    uint16_t key;
};

struct KeyTable {
    KeySequence entries[KEY_TABLE_SIZE];
    int count;
};

// Adds a sequence (from terminfo, say); a null, empty, too long or mouse
// prefix sequence is ignored, as is one that does not fit.
void key_table_add(KeyTable *table, const char *sequence, uint16_t key);
// Adds the sequences common xterm-like terminals and the Linux console send.
void key_table_add_fallbacks(KeyTable *table);

// Decodes the first event in bytes[0 .. length). Returns how many bytes it
// took, 0 when the bytes are only the start of a sequence that may go on.
// With settle set, a start that goes no further is taken as it is: a lone
// ESC is the Escape key.
std::size_t decode_input(const KeyTable *table, const unsigned char *bytes, std::size_t length,
                         bool settle, InputEvent *event);
