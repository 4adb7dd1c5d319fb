// SPDX-License-Identifier: ISC
#include "dosenv_shown_name.h"

#include "dosenv_utf8.h"

#include <cstring>

namespace {

// Turns a name into text that a terminal can show, with "?" for control characters and for bytes
// that form no valid UTF-8. When the stream is no terminal, the caller gets its own pointer back
// unchanged. Otherwise the result lies in one of two static buffers filled in turn, so two names
// can stand in one message, but a third call overwrites the first.
const char CUT_MARK[] = "...";

char shown[2][DOSENV_SHOWN_NAME_SIZE]; // the last two names shown at a terminal
int next_shown = 0;                    // the one of them that the next call fills

bool is_plain_control(unsigned char c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

} // namespace

std::size_t dosenv_name_shown(const char *name, ScreenTextMode mode, char *out, std::size_t size,
                              bool *cut) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(name);
    std::size_t length = std::strlen(name);
    if (cut != nullptr)
        *cut = false;
    // Without room even for the terminator, out is left untouched.
    if (size == 0) {
        if (cut != nullptr)
            *cut = length > 0;
        return 0;
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        std::size_t taken = 1;
        bool replaced = false;
        if (mode == SCREEN_TEXT_UTF8_TERMINAL) {
            char32_t code_point = 0;
            taken = dosenv_utf8_sequence(bytes + i, length - i, &code_point);
            replaced = taken == 0 || dosenv_is_control_character(code_point);
            if (taken == 0)
                taken = 1; // each byte of a broken sequence is a "?" of its own
        } else if (mode == SCREEN_TEXT_PLAIN_TERMINAL) {
            replaced = is_plain_control(bytes[i]);
        }
        // A control of several bytes becomes one "?": C2 85 takes two bytes and writes one.
        std::size_t written = replaced ? 1 : taken;
        // Equality also stops, keeping a byte for the terminator: with size 4, "abcd" gives "abc"
        // and sets cut.
        if (used + written >= size) {
            if (cut != nullptr)
                *cut = true;
            break;
        }
        if (replaced)
            out[used] = '?';
        else
            std::memcpy(out + used, name + i, taken);
        used += written;
        i += taken;
    }
    out[used] = '\0';
    return used;
}

const char *dosenv_shown_name(const char *name, std::FILE *stream) {
    ScreenTextMode mode = dosenv_stream_text_mode(stream);
    if (mode == SCREEN_TEXT_AS_IS)
        return name;
    char *out = shown[next_shown];
    next_shown = 1 - next_shown;
    bool cut = false;
    // Holding back three bytes lets the mark and its terminator fit behind even the longest cut
    // name.
    std::size_t used =
        dosenv_name_shown(name, mode, out, DOSENV_SHOWN_NAME_SIZE - (sizeof CUT_MARK - 1), &cut);
    if (cut)
        std::memcpy(out + used, CUT_MARK, sizeof CUT_MARK);
    return out;
}
