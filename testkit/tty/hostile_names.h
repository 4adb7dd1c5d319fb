// SPDX-License-Identifier: ISC
// Names that try to drive a terminal, for the tests of how the programs
// show the names in their messages, and the forms a terminal must get
// instead. Such names come from globs, archives and other users' folders.
#pragma once

#include "testkit/private_mount.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"

#include <memory>
#include <ostream>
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

// A name and the forms a terminal shows it in.
struct NameForms {
    const char *label;
    std::string bytes; // the name
    std::string utf8;  // at a terminal in a UTF-8 locale
    std::string plain; // at a terminal in another locale
    friend void PrintTo(const NameForms &forms, std::ostream *os) { *os << forms.label; }
};
inline const NameForms hostile_forms = {"hostile", hostile_name, hostile_name_utf8,
                                        hostile_name_plain};
inline const NameForms letters_forms = {"letters", letters_name, letters_name, letters_name_plain};
inline const std::vector<NameForms> name_forms = {hostile_forms, letters_forms};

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

// A run of a program whose messages show a name, and what it must give.
struct NamedRun {
    std::string program;
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::string> env;       // NAME=value, set for it
    std::vector<std::string> env_unset; // names taken out of its environment
    int exit_code = 0;
    std::string in_a_pipe;         // standard output in a pipe
    std::string err_in_a_pipe;     // standard error in a pipe
    std::string at_utf8_terminal;  // standard output and error on one terminal, in UTF-8
    std::string at_plain_terminal; // the same in the C locale
    // What it gives depends on the configuration directories being empty:
    // it is run only where the machine's are hidden from the tests.
    bool needs_hidden_config_dirs = false;
};

// Runs it in a pipe and on a pseudo-terminal in each locale: each way its
// output or exit status differs from what it must give, or nothing.
std::string named_run_differences(const NamedRun &run);

// Runs them all, one after the other, with standard input from /dev/null
// and in a session of their own (so that no wait of theirs holds), at the
// real terminals as real_terminals_driven does; each must show what it
// shows at a UTF-8 terminal.
std::string real_terminals_driven(const std::vector<NamedRun> &runs, const std::string &cwd);

// The run of each case with each name (make(folder, case, forms, &run)
// prepares the folder and says whether the case can be made here), each in
// a scratch folder of its own, kept in folders; those that need hidden
// configuration directories only where they are.
template <class Cases, class Make>
std::vector<NamedRun> named_runs(const Cases &cases, Make make,
                                 std::vector<std::unique_ptr<ScratchDir>> &folders) {
    std::vector<NamedRun> runs;
    for (const auto &c : cases) {
        for (const NameForms &forms : name_forms) {
            folders.push_back(std::make_unique<ScratchDir>());
            NamedRun run;
            if (make(*folders.back(), c, forms, &run) &&
                (!run.needs_hidden_config_dirs || why_config_dirs_visible().empty()))
                runs.push_back(run);
        }
    }
    return runs;
}

} // namespace testkit
