// SPDX-License-Identifier: ISC
#include "dosenv_console_output.h"

#include "dosenv_signals.h"
#include "dosenv_utf8.h"

#include <cstring>

namespace {

// UTF-16 units handed to the console in one call.
constexpr std::size_t PIECE_UNITS = 512;

// The console's modes while text is written: as a terminal wraps and ends
// lines (see the header). Virtual terminal processing is what gives the
// deferred wrap; the text never holds a sequence for it to act on.
constexpr DWORD TERMINAL_OUTPUT = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;

unsigned char carried[UTF8_SEQUENCE_MAX]; // the start of a character cut by the last write
std::size_t carried_length = 0;
HANDLE carried_for = nullptr; // the console that the carried bytes were written to
bool after_cr = false;        // the last character written was a CR

// A console whose mode a write has changed and not yet put back, for the
// cleanup step; null when none.
HANDLE volatile changed_console = nullptr;
DWORD volatile changed_from = 0;

// Runs when a console event ends the program, on the handler's thread.
void put_back_output_mode() {
    HANDLE console = changed_console;
    if (console != nullptr)
        SetConsoleMode(console, changed_from);
}

// The mode a write runs in; the one it found, to be put back, in *found.
// False when the mode is left as it is (the console has no such mode).
bool enter_terminal_output(HANDLE console, DWORD *found) {
    if (!GetConsoleMode(console, found))
        return false;
    DWORD wanted = *found | TERMINAL_OUTPUT;
    if (wanted == *found)
        return false;
    static bool step_added = false;
    if (!step_added)
        step_added = dosenv_signals_add_cleanup(put_back_output_mode);
    changed_from = *found;
    changed_console = console;
    if (SetConsoleMode(console, wanted))
        return true;
    changed_console = nullptr;
    return false;
}

void leave_terminal_output(HANDLE console, DWORD found) {
    SetConsoleMode(console, found);
    changed_console = nullptr;
}

// UTF-16 units gathered for the console, written a piece at a time.
struct Units {
    HANDLE console;
    wchar_t unit[PIECE_UNITS + 2];
    std::size_t used;
    bool written; // every piece so far went to the console whole

    void flush() {
        const wchar_t *from = unit;
        std::size_t left = used;
        while (written && left > 0) {
            DWORD done = 0;
            if (!WriteConsoleW(console, from, static_cast<DWORD>(left), &done, nullptr) ||
                done == 0) {
                written = false;
                break;
            }
            from += done;
            left -= done;
        }
        used = 0;
    }

    void add(char32_t c) {
        if (used + 2 > PIECE_UNITS)
            flush();
        if (c >= 0x10000) {
            c -= 0x10000;
            unit[used++] = static_cast<wchar_t>(0xD800 + (c >> 10));
            unit[used++] = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            unit[used++] = static_cast<wchar_t>(c);
        }
    }

    // A character as the console is to show it.
    void add_shown(char32_t c) {
        if (c == '\n' && !after_cr)
            add('\r');
        after_cr = c == '\r';
        bool kept = c == '\t' || c == '\r' || c == '\n';
        add(dosenv_is_control_character(c) && !kept ? U'?' : c);
    }
};

// How many bytes a character that starts with this byte takes; 1 for a
// byte that starts none.
std::size_t character_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// How many of the bytes begin a character, as far as they go: its lead
// byte and the continuation bytes after it, short of the whole.
std::size_t begun(const unsigned char *bytes, std::size_t length) {
    std::size_t whole = character_length(bytes[0]);
    if (whole == 1)
        return 0;
    std::size_t n = 1;
    while (n < length && n < whole && (bytes[n] & 0xC0) == 0x80)
        ++n;
    return n < whole ? n : 0;
}

// A tab moves to the next multiple of 8, never past the row's last column,
// as at a terminal; the cells it passes keep what they show.
void tab(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return;
    SHORT last = static_cast<SHORT>(info.dwSize.X - 1);
    SHORT stop = static_cast<SHORT>((info.dwCursorPosition.X / 8 + 1) * 8);
    if (stop > last)
        stop = last;
    if (stop > info.dwCursorPosition.X)
        SetConsoleCursorPosition(console, {stop, info.dwCursorPosition.Y});
}

// Turns bytes into shown characters; a cut character at their end is
// carried when more may follow.
void convert(Units *out, const unsigned char *bytes, std::size_t count, bool more_may_follow) {
    std::size_t i = 0;
    while (i < count) {
        char32_t c = 0;
        std::size_t n = dosenv_utf8_sequence(bytes + i, count - i, &c);
        if (n == 0) {
            std::size_t start = begun(bytes + i, count - i);
            if (more_may_follow && start == count - i) {
                carried_length = start;
                std::memcpy(carried, bytes + i, carried_length);
                return;
            }
            // A broken character shows as one replacement, as far as it went.
            c = 0xFFFD;
            n = start > 0 ? start : 1;
        }
        if (c == '\t') {
            out->flush();
            tab(out->console);
            after_cr = false;
        } else {
            out->add_shown(c);
        }
        i += n;
    }
}

} // namespace

bool dosenv_console_output_write(HANDLE console, const char *bytes, std::size_t count) {
    if (carried_for != console)
        carried_length = 0;
    carried_for = console;
    DWORD found = 0;
    bool changed = enter_terminal_output(console, &found);
    Units out{console, {}, 0, true};
    const auto *from = reinterpret_cast<const unsigned char *>(bytes);
    // The character that the last write cut, finished by this one's first
    // bytes.
    if (carried_length > 0) {
        unsigned char joined[UTF8_SEQUENCE_MAX];
        std::size_t have = carried_length;
        std::memcpy(joined, carried, have);
        carried_length = 0;
        std::size_t taken = 0;
        while (have < sizeof joined && taken < count && begun(joined, have) == have) {
            joined[have++] = from[taken++];
            char32_t c = 0;
            if (dosenv_utf8_sequence(joined, have, &c) == have)
                break;
        }
        convert(&out, joined, have, taken == count);
        from += taken;
        count -= taken;
    }
    convert(&out, from, count, true);
    out.flush();
    if (changed)
        leave_terminal_output(console, found);
    return out.written;
}

bool dosenv_console_output_text(HANDLE console, const char *text) {
    return dosenv_console_output_write(console, text, std::strlen(text));
}

void dosenv_console_output_forget() {
    carried_length = 0;
    after_cr = false;
}
