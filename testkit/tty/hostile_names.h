// SPDX-License-Identifier: ISC
// Names that try to drive a terminal, for the tests of how the programs
// show the names in their messages, and the forms a terminal must get
// instead. Such names come from globs, archives and other users' folders.
#pragma once

#include "testkit/process.h"

#include <string>
#include <vector>

namespace testkit {

// Every way a name's bytes could drive a terminal: a window title set by an
// escape sequence (T1), by the 8-bit C1 controls OSC and ST (T2) and by
// their UTF-8 forms (T3); a request for the cursor's position, which the
// terminal answers into the input, as C1 CSI, as UTF-8's CSI and as ESC [;
// and a tab, a CR and an LF. It holds no "/".
inline const std::string hostile_name = "n\x1B]2;T1\x1B\\"
                                        "\x9D"
                                        "2;T2\x9C"
                                        "\xC2\x9D"
                                        "2;T3\xC2\x9C"
                                        "\x9B"
                                        "6n"
                                        "\xC2\x9B"
                                        "6n\x1B[6n\t\r\nend";
// How it is shown at a terminal in a UTF-8 locale: each control character
// and each byte that is no part of a UTF-8 character as one "?".
inline const std::string hostile_name_utf8 = "n?]2;T1?\\?2;T2??2;T3??6n?6n?[6n???end";
// How it is shown at a terminal in another locale: each byte 0x00 to 0x1F,
// 0x7F and 0x80 to 0x9F as "?".
inline const std::string hostile_name_plain = "n?]2;T1?\\?2;T2?\xC2?2;T3\xC2??6n\xC2?6n?[6n???end";
// The titles it tries to set.
inline const std::vector<std::string> hostile_titles = {"T1", "T2", "T3"};

// A name in Cyrillic, CJK and accented letters: a UTF-8 terminal shows it
// as it is.
inline const std::string letters_name = "отчёт-報告-Müller";
// In an 8-bit locale UTF-8's bytes 0x80 to 0x9F are C1 controls: "?".
inline const std::string letters_name_plain = "\xD0\xBE\xD1?\xD1?\xD1?\xD1?-\xE5\xA0\xB1\xE5?"
                                              "?-M\xC3\xBCller";

// The locales of the two kinds of terminal, for a program's environment.
inline const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
inline const std::vector<std::string> c_locale = {"LANG=C", "LC_ALL=C"};

// Runs the program with standard output and standard error both on one
// pseudo-terminal without output processing, as a user at a terminal sees
// them: out holds the bytes of both in the order written (err stays empty).
// Uses the options as run_on_terminal does.
RunResult run_with_both_on_terminal(const std::string &program,
                                    const std::vector<std::string> &args,
                                    const RunOptions &options = {});

// Each "$H" in text replaced with name.
std::string with_name(const std::string &text, const std::string &name);

} // namespace testkit
