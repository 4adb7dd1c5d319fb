// SPDX-License-Identifier: ISC
// The platform layer's decoding of what a terminal sends (FAULTS' keys and
// mouse reports, SETVIEW's keystrokes) on arbitrary bytes. A report shown
// raw can make a terminal answer (a status or a position report), so these
// bytes too can come from a file.
//
// Input: one byte (its lowest bit: the bytes have settled, nothing more
// follows), then the bytes.
#include "fuzz_target.h"

#include "fuzz_support.h"

#include "dosenv_key_decode.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const DosenvKeyTable table = [] {
        DosenvKeyTable t{};
        // What terminfo gives for an xterm, then the common fallbacks.
        dosenv_key_table_add(&t, "\033OP", DOSENV_KEY_F1);
        dosenv_key_table_add(&t, "\033[1;2P", 0x5400);
        dosenv_key_table_add(&t, "\033[H", DOSENV_KEY_HOME);
        dosenv_key_table_add(&t, "\177", DOSENV_KEY_BACKSPACE);
        dosenv_key_table_add(&t, "\033[M", 0x1234); // a mouse prefix: never taken
        dosenv_key_table_add_fallbacks(&t);
        return t;
    }();
    if (size < 1)
        return 0;
    bool settle = (data[0] & 1) != 0;
    const unsigned char *bytes = data + 1;
    std::size_t length = size - 1;
    while (length > 0) {
        DosenvInputEvent event{};
        std::size_t used = dosenv_key_decode(&table, bytes, length, settle, &event);
        fuzz::check(used <= length, "decoded past the bytes");
        if (used == 0) {
            fuzz::check(!settle, "settled bytes left undecoded");
            break;
        }
        fuzz::check(event.kind == DOSENV_EVENT_KEY || event.kind == DOSENV_EVENT_MOUSE ||
                        event.kind == DOSENV_EVENT_UNKNOWN,
                    "an event of no kind");
        fuzz::check(event.kind != DOSENV_EVENT_KEY || event.key != 0, "a key of value 0");
        bytes += used;
        length -= used;
    }
    return 0;
}
