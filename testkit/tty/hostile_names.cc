// SPDX-License-Identifier: ISC
#include "hostile_names.h"

#include "testkit/scratch_dir.h"
#include "testkit/text.h"
#include "testkit/tty/pty_run.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/xterm_terminal.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace testkit {

// Runs programs and scripts whose output may hold control bytes and reports, as text, what went
// wrong at a terminal; an empty report means nothing was found. named_run_differences compares
// exact bytes from a pipe and from a pseudo-terminal. real_terminals_driven goes through
// run_at_real_terminal to tmux and xterm, and judges the Aftermath with how_driven and on_screen;
// its form for a list of runs only builds the script for the other. A real terminal gets its
// locale through this process's environment, which is changed for that time, so other threads must
// not use the environment meanwhile.
RunResult run_with_both_on_terminal(const std::string &program,
                                    const std::vector<std::string> &args,
                                    const RunOptions &options) {
    // The program arrives as "$0" and its arguments as "$@", so none of them is parsed as shell
    // text. exec puts the program in the shell's place, which makes the exit status its own.
    std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return run_on_terminal("/bin/sh", shell_args, options);
}

std::string with_name(const std::string &text, const std::string &name) {
    return replace_all(text, "$H", name);
}

namespace {

// The locale set for this process, and so for the terminals it starts,
// while it lives.
class LocaleForTerminals {
  public:
    explicit LocaleForTerminals(const std::vector<std::string> &locale) {
        for (const auto &entry : locale) {
            // Each entry must have the form NAME=value: "LANG=C" gives the name "LANG", and the
            // value starts one past its length, at "C".
            std::string name = entry.substr(0, entry.find('='));
            const char *value = std::getenv(name.c_str());
            // A variable that was not set is kept as nullopt, apart from one set to an empty
            // value, so that the destructor can unset it again.
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                       : std::nullopt);
            setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
        }
    }
    ~LocaleForTerminals() {
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    LocaleForTerminals(const LocaleForTerminals &) = delete;
    LocaleForTerminals &operator=(const LocaleForTerminals &) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What the terminal typed, without its answers to "ESC [ c" ("ESC [ ?
// attributes c") and the line end put after each.
std::string without_attribute_answers(const std::string &typed) {
    std::string out;
    for (std::size_t i = 0; i < typed.size();) {
        // An answer such as ESC [ ? 1 ; 2 c and its line end is skipped whole: end stops at the
        // "c", and i moves two past it. An answer about the cursor's position has no "?" after the
        // "[", so it is kept.
        if (typed.compare(i, 3, "\x1B[?") == 0) {
            std::size_t end = typed.find_first_not_of("0123456789;", i + 3);
            if (end != std::string::npos && typed.compare(end, 2, "c\n") == 0) {
                i = end + 2;
                continue;
            }
        }
        out += typed[i++];
    }
    return out;
}

// After the script: two requests for the terminal's attributes, each
// answer read byte by byte, with all before it, into the file, and a line
// end after it.
std::string awaiting_the_answers(const std::string &typed_file) {
    std::string file = shell_quote(typed_file);
    // The leading line end closes a script that has none. Raw mode with min 1 hands over each byte
    // without waiting for a line, and -echo keeps the answers off the screen. The echo after each
    // answer matters to the loop: without it the file would still end in "c", and the second
    // request would not wait for its answer.
    return "\nsettings=$(stty -g); stty raw -echo min 1; : > " + file +
           "; for request in 1 2; do printf '\\033[c'; "
           "until [ \"$(tail -c 1 " +
           file + ")\" = c ]; do dd bs=1 count=1 2>/dev/null >> " + file + "; done; echo >> " +
           file + "; done; stty \"$settings\"\n";
}

} // namespace

Aftermath run_at_real_terminal(RealTerminal terminal, const std::string &script,
                               const std::vector<std::string> &locale, const std::string &cwd) {
    ScratchDir scratch;
    std::string typed_file = scratch.at("typed");
    std::vector<std::string> argv = {"/bin/sh", "-c", script + awaiting_the_answers(typed_file)};
    TerminalOptions options{.columns = 400, .rows = 300, .cwd = cwd, .env = locale};
    // Must come before the terminal is constructed, as a started process takes its environment
    // from this one. It also outlives the terminal, which is destroyed at the end of its branch.
    LocaleForTerminals for_terminals(locale);
    Aftermath after;
    // The script ends once the terminal has answered: it never waits on time.
    if (terminal == RealTerminal::tmux) {
        TmuxTerminal t(argv, options);
        if (t.wait_exit(60) < 0)
            throw std::runtime_error("the script did not end at tmux:\n" + t.screen());
        // Title and screen are asked of t while it still exists, after the script has ended.
        after.title = t.pane_flag("pane_title");
        after.screen = t.screen();
    } else {
        XtermTerminal t(argv, options);
        if (t.wait_exit(60) < 0)
            throw std::runtime_error("the script did not end at xterm");
        after.title = t.title();
    }
    // Read only after the script's end, when both answers are in the file, and before scratch
    // removes it.
    after.typed = without_attribute_answers(read_file(typed_file));
    return after;
}

std::string command_in(const std::string &folder, const std::string &program,
                       const std::vector<std::string> &args) {
    std::string line = "cd ";
    line += shell_quote(folder);
    // With "&&" a failed cd keeps the program from running in the wrong folder.
    line += " && ";
    line += shell_quote(program);
    for (const auto &a : args) {
        line += ' ';
        line += shell_quote(a);
    }
    // real_terminals_driven relies on this line end being the last character, as it inserts a
    // redirection just before it.
    line += '\n';
    return line;
}

bool on_screen(const std::string &screen, const std::string &text) {
    // The rows as one, and the text's own line ends gone (a CR only moves
    // the cursor): both wrap alike.
    std::string line = replace_all(replace_all(text, "\n", ""), "\r", "");
    // A text "ab\r\ncd" is sought as "abcd", which a screen with the rows "abc" and "d" also
    // contains. An empty text is found on any screen.
    return replace_all(screen, "\n", "").find(line) != std::string::npos;
}

std::string how_driven(const Aftermath &after) {
    std::string how;
    // A title counts when it contains one of the hostile ones anywhere, so a harmless title must
    // not include "T1", "T2" or "T3".
    for (const auto &title : hostile_titles)
        if (after.title.find(title) != std::string::npos)
            how += "the title became \"" + after.title + "\"; ";
    if (!after.typed.empty())
        how += "the terminal typed " + std::to_string(after.typed.size()) + " bytes; ";
    return how;
}

std::string real_terminals_driven(const std::string &script,
                                  const std::vector<std::string> &shown_in_utf8,
                                  const std::string &cwd) {
    std::string problems;
    for (auto terminal : {RealTerminal::tmux, RealTerminal::xterm}) {
        // Without xterm the result speaks for tmux alone.
        if (terminal == RealTerminal::xterm && !XtermTerminal::available())
            continue;
        const char *name = terminal == RealTerminal::tmux ? "tmux" : "xterm";
        for (const auto &locale : {utf8_locale, c_locale}) {
            Aftermath after = run_at_real_terminal(terminal, script, locale, cwd);
            std::string how = how_driven(after);
            // locale[1] is the LC_ALL entry, so a report begins like "tmux in LC_ALL=C: ".
            if (!how.empty())
                problems += std::string(name) + " in " + locale[1] + ": " + how + "\n";
            if (terminal != RealTerminal::tmux || locale != utf8_locale)
                continue;
            for (const auto &text : shown_in_utf8)
                if (!on_screen(after.screen, text))
                    problems += "tmux did not show: " + text + "\n";
            // Reached once in a call, for tmux in UTF-8, so the screen is added once, after all
            // the texts it lacks.
            if (problems.find("tmux did not show") != std::string::npos)
                problems += "on its screen:\n" + after.screen;
        }
    }
    return problems;
}

namespace {

// The bytes as a C string literal would write them, for a message.
std::string escaped(const std::string &bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out = "\"";
    // The bytes are taken as unsigned so that those from 0x80 up give valid indexes into HEX: 0x9D
    // gives 9 and 13, written as \x9D. A signed char could be negative there.
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out + "\"";
}

void compare(std::string &differences, const std::string &what, const std::string &expected,
             const std::string &actual) {
    if (expected != actual)
        differences +=
            what + ":\n  expected " + escaped(expected) + "\n  but got  " + escaped(actual) + "\n";
}

RunOptions options_of(const NamedRun &run, const std::vector<std::string> &locale) {
    RunOptions options;
    options.cwd = run.cwd;
    options.env_set = locale;
    options.env_set.insert(options.env_set.end(), run.env.begin(), run.env.end());
    options.env_unset = run.env_unset;
    return options;
}

} // namespace

std::string named_run_differences(const NamedRun &run) {
    std::string differences;
    // The qualified name is needed because the parameter run hides the function. No locale entries
    // are added for the pipe.
    RunResult piped = testkit::run(run.program, run.args, options_of(run, {}));
    compare(differences, "standard output in a pipe", run.in_a_pipe, piped.out);
    compare(differences, "standard error in a pipe", run.err_in_a_pipe, piped.err);
    compare(differences, "exit status in a pipe", std::to_string(run.exit_code),
            std::to_string(piped.exit_code));
    // Pairs each locale with the output expected in it. Only shown.out is compared, since standard
    // error arrives there too.
    for (const auto &[locale, expected] : {std::pair{utf8_locale, run.at_utf8_terminal},
                                           std::pair{c_locale, run.at_plain_terminal}}) {
        RunResult shown = run_with_both_on_terminal(run.program, run.args, options_of(run, locale));
        compare(differences, "at a terminal in " + locale[1], expected, shown.out);
        compare(differences, "exit status at a terminal in " + locale[1],
                std::to_string(run.exit_code), std::to_string(shown.exit_code));
    }
    return differences;
}

std::string real_terminals_driven(const std::vector<NamedRun> &runs, const std::string &cwd) {
    std::string script;
    std::vector<std::string> shown;
    for (const NamedRun &run : runs) {
        std::vector<std::string> command;
        // env wants its options first, then the NAME=value entries, then the command: -u A B=1
        // /usr/bin/setsid -w program. Going through env limits these changes to one run, so the
        // next line of the script starts from the unchanged environment.
        for (const auto &name : run.env_unset)
            command.insert(command.end(), {"-u", name});
        command.insert(command.end(), run.env.begin(), run.env.end());
        // -w makes setsid wait for the program, which keeps the runs one after the other and their
        // output in order.
        command.insert(command.end(), {"/usr/bin/setsid", "-w", run.program});
        command.insert(command.end(), run.args.begin(), run.args.end());
        script += command_in(run.cwd, "/usr/bin/env", command);
        // Inserted before the closing line end, so the redirection belongs to this command;
        // appended after it, it would stand on the next line.
        script.insert(script.size() - 1, " < /dev/null");
        shown.push_back(run.at_utf8_terminal);
    }
    return real_terminals_driven(script, shown, cwd);
}

} // namespace testkit
