// SPDX-License-Identifier: ISC
// Names from outside in the programs' messages and reason lines: file names
// as typed or found, arguments, the program's own path, directories from
// the environment or the system. Such a name may hold any byte (a glob, an
// archive or another user's folder gives it), and at a terminal it is
// shown, never obeyed:
//
// - in a UTF-8 locale the name is read as UTF-8: each control character
//   (C0, the tab, CR and LF among them, DEL, and U+0080 to U+009F) and each
//   byte that is not part of a valid sequence shows as one "?"; every other
//   character (Cyrillic, CJK, accented letters) shows as it is;
// - in any other locale each byte that is a C0 control, DEL or 0x80 to 0x9F
//   shows as "?", and every other byte as it is.
//
// Into a pipe or a file a name keeps its exact bytes, so that scripts see
// what they always saw. The message around a name is the program's own and
// is never changed. A shown name is never longer than the name.
#pragma once

#include "dosenv_screen_text.h"

#include <cstddef>
#include <cstdio>

// A name shown by dosenv_shown_name takes at most this many bytes, the
// terminator included; a longer one is cut, whole characters only, and ends
// in "...".
constexpr std::size_t DOSENV_SHOWN_NAME_SIZE = 16384;

// Writes the name as it is shown in mode (SCREEN_TEXT_AS_IS: byte for
// byte) into out, terminated, as much of it as fits in size bytes; a
// character is never split. Returns the number of bytes written (the
// terminator not counted); *cut, when given, tells whether some of the
// name did not fit.
std::size_t dosenv_name_shown(const char *name, ScreenTextMode mode, char *out, std::size_t size,
                              bool *cut);

// The name as it is to be shown on the stream: the name itself when the
// stream is no terminal; at a terminal, its shown form in the locale's
// character set, in static storage that the next call but one overwrites
// (so that one message may show two names).
const char *dosenv_shown_name(const char *name, std::FILE *stream);
