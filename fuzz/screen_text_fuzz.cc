// SPDX-License-Identifier: ISC
// File text on its way to a terminal, on arbitrary bytes in any code page:
// at a terminal no control may get through, whatever the text, the code
// page or the room for the result, and a UTF-8 terminal gets only whole
// characters it can show (no bidirectional formatting character); into a
// pipe every byte does.
//
// Input: one byte for the mode (lowest two bits) and the kind of text (next
// two bits), one for the code page (from a list of single- and double-byte
// pages, ISO-8859 ones among them), one for the room given (0: as much as
// always suffices), then the text.
#include "fuzz_target.h"

#include "fuzz_support.h"
#include "terminal_check.h"

#include "dosenv_screen_text.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const std::int16_t CODE_PAGES[] = {437, 850, 852,  866, 819, 912, 1252,
                                   932, 37,  1255, 874, 864, 1258};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    ScreenTextMode mode = fuzz::shown_mode(data[0]);
    unsigned kind = (data[0] >> 2) & 3;
    dosenv_text_code_page(CODE_PAGES[data[1] % (sizeof CODE_PAGES / sizeof CODE_PAGES[0])]);
    dosenv_text_set_mode(mode);
    const char *text = reinterpret_cast<const char *>(data + 3);
    std::size_t length = size - 3;
    std::size_t room = data[2] != 0 ? data[2] : length * SCREEN_TEXT_BYTES_PER_BYTE + 1;
    std::string out(room, '\xAA');
    dosenv_text_shown(text, length, kind, out.data(), out.size());
    std::size_t shown = strnlen(out.data(), out.size());
    fuzz::check(shown < out.size(), "the text shown is not terminated within its room");

    if (mode == SCREEN_TEXT_AS_IS) {
        fuzz::check(std::memcmp(out.data(), text, shown) == 0 &&
                        (shown == length || shown == room - 1 ||
                         std::memchr(text, '\0', length) != nullptr),
                    "a pipe did not get the bytes as they are");
        return 0;
    }
    // Only the text's own line end may hold a CR or an LF, at its very end.
    std::size_t end = shown;
    if ((kind & SCREEN_TEXT_LINE) != 0)
        while (end > 0 && (out[end - 1] == '\n' || out[end - 1] == '\r'))
            --end;
    fuzz::check_shown_at_terminal(out.data(), end, mode, true, false);
    return 0;
}
