// SPDX-License-Identifier: ISC
// A name from outside on its way into a message, on arbitrary bytes: at a
// terminal no control reaches it (in UTF-8 nothing but whole, valid
// characters, none of them a control), never more bytes than the name, and
// only whole characters when it is cut; into a pipe every byte.
//
// Input: one byte for the mode (lowest two bits), one for the room given
// (0: as much as the name takes), then the name (up to a zero byte).
#include "fuzz_target.h"

#include "fuzz_support.h"
#include "terminal_check.h"

#include "dosenv_shown_name.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    ScreenTextMode mode = fuzz::shown_mode(data[0]);
    std::string name(reinterpret_cast<const char *>(data + 2), size - 2);
    name.resize(std::strlen(name.c_str()));
    std::size_t room = data[1] != 0 ? data[1] : name.size() + 1;
    std::string out(room, '\xAA');
    bool cut = false;
    std::size_t used = dosenv_name_shown(name.c_str(), mode, out.data(), out.size(), &cut);
    fuzz::check(used < room && out[used] == '\0', "the name shown is not terminated in its room");
    fuzz::check(used <= name.size(), "the name shown is longer than the name");
    fuzz::check(!cut || room <= name.size(), "a name cut that fitted");
    if (mode == SCREEN_TEXT_AS_IS) {
        fuzz::check(name.compare(0, used, out, 0, used) == 0, "a pipe did not get the bytes");
        fuzz::check(cut || used == name.size(), "a pipe did not get the whole name");
        return 0;
    }
    fuzz::check_shown_at_terminal(out.data(), used, mode, false, true);
    return 0;
}
