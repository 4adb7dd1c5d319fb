// SPDX-License-Identifier: ISC
// What the fuzz targets of text and names shown at a terminal check of the
// result: nothing that a terminal would obey, and at a UTF-8 one only whole
// characters that it can show.
#pragma once

#include "dosenv_screen_text.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The mode that a byte of the input chooses (its lowest two bits): a pipe,
// a terminal of another character set, or (twice as often) a UTF-8 one.
ScreenTextMode shown_mode(std::uint8_t byte);

// Stops the run when the bytes that reach a terminal in mode hold a control
// (a tab only where tab_allowed), a plain terminal gets a C1 byte, or a
// UTF-8 one a byte that is no part of a character, a C1 control or (unless
// bidi_allowed) a bidirectional formatting character.
void check_shown_at_terminal(const char *bytes, std::size_t length, ScreenTextMode mode,
                             bool tab_allowed, bool bidi_allowed);

} // namespace fuzz
