// SPDX-License-Identifier: ISC
#include "dosenv_key_decode.h"

#include "dosenv_code_page.h"

#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1B;

struct Fallback {
    const char *sequence;
    uint16_t key;
};

// What xterm and its kin send in either cursor-key mode, the rxvt and
// VT220 forms of the editing keys, and the Linux console's F1 to F5.
const Fallback fallbacks[] = {
    {"\033OP", 0x3B00},           {"\033OQ", 0x3C00},           {"\033OR", 0x3D00},
    {"\033OS", 0x3E00},           {"\033[11~", 0x3B00},         {"\033[12~", 0x3C00},
    {"\033[13~", 0x3D00},         {"\033[14~", 0x3E00},         {"\033[15~", 0x3F00},
    {"\033[17~", 0x4000},         {"\033[18~", 0x4100},         {"\033[19~", 0x4200},
    {"\033[20~", 0x4300},         {"\033[21~", 0x4400},         {"\033[23~", 0x8500},
    {"\033[24~", 0x8600},         {"\033[[A", 0x3B00},          {"\033[[B", 0x3C00},
    {"\033[[C", 0x3D00},          {"\033[[D", 0x3E00},          {"\033[[E", 0x3F00},
    {"\033[A", DOSENV_KEY_UP},    {"\033[B", DOSENV_KEY_DOWN},  {"\033[C", DOSENV_KEY_RIGHT},
    {"\033[D", DOSENV_KEY_LEFT},  {"\033OA", DOSENV_KEY_UP},    {"\033OB", DOSENV_KEY_DOWN},
    {"\033OC", DOSENV_KEY_RIGHT}, {"\033OD", DOSENV_KEY_LEFT},  {"\033[H", DOSENV_KEY_HOME},
    {"\033OH", DOSENV_KEY_HOME},  {"\033[1~", DOSENV_KEY_HOME}, {"\033[7~", DOSENV_KEY_HOME},
    {"\033[F", DOSENV_KEY_END},   {"\033OF", DOSENV_KEY_END},   {"\033[4~", DOSENV_KEY_END},
    {"\033[8~", DOSENV_KEY_END},  {"\033[5~", DOSENV_KEY_PGUP}, {"\033[6~", DOSENV_KEY_PGDN},
    {"\033[2~", DOSENV_KEY_INS},  {"\033[3~", DOSENV_KEY_DEL},  {"\033OM", DOSENV_KEY_ENTER},
};

bool is_mouse_prefix(const char *s, std::size_t n) {
    return n >= 3 && s[0] == '\033' && s[1] == '[' && (s[2] == '<' || s[2] == 'M');
}

// The value of a key that sent one byte.
uint16_t byte_key(unsigned char c) {
    if (c == 0x7F)
        return DOSENV_KEY_BACKSPACE;
    if (c == 0)
        return DOSENV_KEY_CTRL_2;
    return c;
}

// The code page 437 character of one UTF-8 sequence; "?" when it has none.
uint16_t utf8_key(const unsigned char *bytes, std::size_t length) {
    unsigned char byte = 0;
    return dosenv_code_page_437_byte(bytes, length, &byte) ? byte_key(byte) : '?';
}

// How many bytes a UTF-8 sequence starting with this byte has; 1 when the
// byte starts none.
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

std::size_t decode_plain(const unsigned char *bytes, std::size_t length, bool settle,
                         DosenvInputEvent *event) {
    event->kind = DOSENV_EVENT_KEY;
    std::size_t n = utf8_length(bytes[0]);
    if (n > 1) {
        std::size_t have = 1;
        while (have < n && have < length && (bytes[have] & 0xC0) == 0x80)
            ++have;
        if (have == n) {
            event->key = utf8_key(bytes, n);
            return n;
        }
        if (have == length && !settle)
            return 0;
    }
    event->key = byte_key(bytes[0]);
    return 1;
}

// The key of a sequence in the table, 0 when it is not there.
uint16_t table_key(const DosenvKeyTable *table, const unsigned char *bytes, std::size_t length) {
    for (int i = 0; i < table->count; ++i) {
        const DosenvKeySequence &e = table->entries[i];
        if (e.length == length && std::memcmp(e.bytes, bytes, length) == 0)
            return e.key;
    }
    return 0;
}

// Reads a decimal parameter; false when there is none or it is absurdly long.
bool read_number(const unsigned char *bytes, std::size_t end, std::size_t *pos, int *value) {
    std::size_t start = *pos;
    long v = 0;
    while (*pos < end && bytes[*pos] >= '0' && bytes[*pos] <= '9') {
        v = v * 10 + (bytes[*pos] - '0');
        if (v > 100000)
            return false;
        ++*pos;
    }
    *value = static_cast<int>(v);
    return *pos > start;
}

// The SGR report ESC [ < b ; x ; y M (press) or m (release); last is the
// index of the final byte.
void decode_sgr_mouse(const unsigned char *bytes, std::size_t last, DosenvInputEvent *event) {
    std::size_t pos = 3;
    int b = 0, x = 0, y = 0;
    bool ok = read_number(bytes, last, &pos, &b) && pos < last && bytes[pos++] == ';' &&
              read_number(bytes, last, &pos, &x) && pos < last && bytes[pos++] == ';' &&
              read_number(bytes, last, &pos, &y) && pos == last;
    if (!ok) {
        event->kind = DOSENV_EVENT_UNKNOWN;
        return;
    }
    event->kind = DOSENV_EVENT_MOUSE;
    event->mouse.column = x;
    event->mouse.row = y;
    static const uint16_t buttons[4] = {DOSENV_MOUSE_LEFT, DOSENV_MOUSE_MIDDLE, DOSENV_MOUSE_RIGHT,
                                        0};
    event->mouse.button = buttons[b & 3];
    if ((b & (32 | 64 | 128)) != 0 || event->mouse.button == 0)
        event->mouse.action = DOSENV_MOUSE_MOVE;
    else
        event->mouse.action = bytes[last] == 'M' ? DOSENV_MOUSE_PRESS : DOSENV_MOUSE_RELEASE;
}

// The old report ESC [ M b x y, each byte 32 more than its value; button 3
// is the release of whichever button was down.
void decode_old_mouse(const unsigned char *bytes, DosenvInputEvent *event) {
    int b = bytes[3] - 32;
    event->kind = DOSENV_EVENT_MOUSE;
    event->mouse.column = bytes[4] - 32;
    event->mouse.row = bytes[5] - 32;
    static const uint16_t buttons[4] = {DOSENV_MOUSE_LEFT, DOSENV_MOUSE_MIDDLE, DOSENV_MOUSE_RIGHT,
                                        DOSENV_MOUSE_LEFT | DOSENV_MOUSE_RIGHT |
                                            DOSENV_MOUSE_MIDDLE};
    event->mouse.button = buttons[b & 3];
    if ((b & (32 | 64 | 128)) != 0)
        event->mouse.action = DOSENV_MOUSE_MOVE;
    else
        event->mouse.action = (b & 3) == 3 ? DOSENV_MOUSE_RELEASE : DOSENV_MOUSE_PRESS;
}

// A modified key (ESC [ 1 ; 5 A, ESC [ 15 ; 2 ~, ESC O 2 P) is taken for the
// key without its modifiers.
uint16_t unmodified_key(const DosenvKeyTable *table, const unsigned char *bytes, std::size_t last) {
    unsigned char plain[DOSENV_KEY_SEQUENCE_MAX + 1];
    std::size_t n = 0;
    plain[n++] = ESC;
    plain[n++] = bytes[1];
    std::size_t pos = 2;
    while (pos < last && bytes[pos] >= '0' && bytes[pos] <= '9' && n < DOSENV_KEY_SEQUENCE_MAX - 1)
        plain[n++] = bytes[pos++];
    plain[n++] = bytes[last];
    uint16_t key = table_key(table, plain, n);
    if (key == 0 && n == 4 && plain[2] == '1') {
        // ESC [ 1 ; 5 A: the 1 only carries the modifier.
        plain[2] = plain[3];
        key = table_key(table, plain, 3);
    }
    if (key == 0 && bytes[1] == 'O' && n > 3) {
        plain[2] = bytes[last];
        key = table_key(table, plain, 3);
    }
    return key;
}

// ESC [ or ESC O and what follows: a control sequence up to its final byte.
std::size_t decode_sequence(const DosenvKeyTable *table, const unsigned char *bytes,
                            std::size_t length, bool settle, DosenvInputEvent *event) {
    std::size_t pos = 2;
    if (bytes[1] == '[' && length > 2 && bytes[2] == 'M') {
        if (length >= 6) {
            decode_old_mouse(bytes, event);
            return 6;
        }
        pos = length;
    } else {
        if (bytes[1] == '[' && length > 2 && bytes[2] == '<')
            pos = 3;
        while (pos < length && bytes[pos] >= 0x20 && bytes[pos] <= 0x3F)
            ++pos;
        if (pos < length && bytes[pos] >= 0x40 && bytes[pos] <= 0x7E) {
            if (bytes[1] == '[' && bytes[2] == '<') {
                decode_sgr_mouse(bytes, pos, event);
                return pos + 1;
            }
            uint16_t key = unmodified_key(table, bytes, pos);
            event->kind = key != 0 ? DOSENV_EVENT_KEY : DOSENV_EVENT_UNKNOWN;
            event->key = key;
            return pos + 1;
        }
    }
    if (pos == length && !settle)
        return 0;
    // Broken off, or not a sequence at all: the ESC was the Escape key.
    event->kind = DOSENV_EVENT_KEY;
    event->key = DOSENV_KEY_ESC;
    return 1;
}

} // namespace

void dosenv_key_table_add(DosenvKeyTable *table, const char *sequence, uint16_t key) {
    if (sequence == nullptr || table->count == DOSENV_KEY_TABLE_SIZE)
        return;
    std::size_t n = std::strlen(sequence);
    if (n == 0 || n > DOSENV_KEY_SEQUENCE_MAX || is_mouse_prefix(sequence, n))
        return;
    DosenvKeySequence &e = table->entries[table->count++];
    std::memcpy(e.bytes, sequence, n + 1);
    e.length = n;
    e.key = key;
}

void dosenv_key_table_add_fallbacks(DosenvKeyTable *table) {
    for (const Fallback &f : fallbacks)
        dosenv_key_table_add(table, f.sequence, f.key);
}

std::size_t dosenv_key_decode(const DosenvKeyTable *table, const unsigned char *bytes,
                              std::size_t length, bool settle, DosenvInputEvent *event) {
    if (length == 0)
        return 0;
    // The longest known sequence the bytes begin with, unless they may still
    // grow into a longer one.
    std::size_t best = 0;
    uint16_t best_key = 0;
    bool may_grow = false;
    for (int i = 0; i < table->count; ++i) {
        const DosenvKeySequence &e = table->entries[i];
        if (e.length <= length) {
            if (e.length > best && std::memcmp(e.bytes, bytes, e.length) == 0) {
                best = e.length;
                best_key = e.key;
            }
        } else if (std::memcmp(e.bytes, bytes, length) == 0) {
            may_grow = true;
        }
    }
    if (may_grow && !settle)
        return 0;
    if (best > 0) {
        event->kind = DOSENV_EVENT_KEY;
        event->key = best_key;
        return best;
    }
    if (bytes[0] != ESC)
        return decode_plain(bytes, length, settle, event);
    if (length == 1) {
        if (!settle)
            return 0;
        event->kind = DOSENV_EVENT_KEY;
        event->key = DOSENV_KEY_ESC;
        return 1;
    }
    if (bytes[1] == '[' || bytes[1] == 'O')
        return decode_sequence(table, bytes, length, settle, event);
    event->kind = DOSENV_EVENT_KEY;
    event->key = DOSENV_KEY_ESC;
    return 1;
}
