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

// The real terminals a name is shown on.
enum class RealTerminal { tmux, xterm };

// What a real terminal made of what a script wrote to it.
struct Aftermath {
    std::string title;  // the pane's (tmux) or window's (xterm) title after it
    std::string typed;  // what the terminal typed into the input: its answers
    std::string screen; // tmux: the pane's rows, joined by "\n"; xterm: empty
};

// Runs the shell script at the terminal, with the terminal itself (xterm in
// its 8-bit mode in the C locale, where it takes 0x80 to 0x9F for C1
// controls) and the script in the locale, in cwd, on a screen of 400
// columns and 300 rows, which keeps what a few runs write. Once the script has
// ended, the terminal is asked for its attributes twice and the answers are
// awaited: a terminal answers in the order it was asked, so all it typed
// before them comes from what the script wrote, and all that it did has
// been done. typed holds what came before those answers.
Aftermath run_at_real_terminal(RealTerminal terminal, const std::string &script,
                               const std::vector<std::string> &locale, const std::string &cwd);

// The line of a script that runs the program with its arguments in the
// folder.
std::string command_in(const std::string &folder, const std::string &program,
                       const std::vector<std::string> &args);

// Whether the text shows on the screen, whatever rows it wraps to.
bool on_screen(const std::string &screen, const std::string &text);

// A title or a typed answer that the hostile name would have caused, or
// nothing: for a test's expectation that the terminal was not driven.
std::string how_driven(const Aftermath &after);

// Runs the script at tmux and at xterm (when it is there), each in a UTF-8
// and in the C locale; what drove a terminal there, and each of the texts
// that tmux in UTF-8 did not show; nothing when all went well.
std::string real_terminals_driven(const std::string &script,
                                  const std::vector<std::string> &shown_in_utf8,
                                  const std::string &cwd);

} // namespace testkit
