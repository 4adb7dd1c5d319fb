// SPDX-License-Identifier: ISC
// FAULTS at a real terminal: an 80x25 tmux pane. Each test reads the screen
// at every wait, ends the wait with keys or mouse reports sent as a terminal
// sends them, and checks that the terminal is given back as it was found:
// its settings, keypad mode and mouse reporting.
#include "test/faults_test_fixtures.h"

#include "brtools_config_dir.h"
#include "testkit/ending_signals.h"
#include "testkit/key_wait.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using faults_test::catalogue;
using faults_test::heading;
using faults_test::lines_at;
using faults_test::operator+; // NOLINT(misc-unused-using-decls): the pages' +, unseen by it
using faults_test::prompt;
using faults_test::report_lines;
using faults_test::Rows;

class Terminal : public faults_test::AtATerminal {
  protected:
    Terminal() : AtATerminal(FAULTS_EXE) {}

    // FAULTS with args, at a terminal of the kind; built: another build of it.
    testkit::TmuxTerminal &start_as(const std::vector<std::string> &args,
                                    const std::string &term = "xterm-256color",
                                    const std::string &built = "") {
        keypad_mode_ = term != "linux"; // the Linux console has no keypad mode to set
        return start(args, {.term = term}, built);
    }

    // What the screen shows now (FAULTS waits, or has ended).
    void expect_screen(const Rows &rows, const char *what) {
        EXPECT_TRUE(faults_test::screen_is(*t_, rows)) << what;
    }

    // At a wait: the program runs on, in its mode, with the prompt shown.
    void expect_waiting(const char *what, bool mouse = true, int pid = 0) {
        EXPECT_TRUE(t_->wait_for_key_wait(pid)) << what << ": no wait\n" << t_->screen();
        EXPECT_TRUE(t_->running()) << what << ": the wait ended by itself";
        EXPECT_EQ(t_->pane_flag("keypad_flag"), keypad_mode_ ? "1" : "0") << what;
        EXPECT_EQ(t_->pane_flag("mouse_any_flag"), mouse ? "1" : "0") << what;
    }

    // At a wait, with exactly these rows on the screen.
    void expect_page(const Rows &rows, const char *what, int pid = 0) {
        expect_waiting(what, true, pid);
        expect_screen(rows, what);
    }

    // What expect_waiting demands of the keypad flag. Tests that build t_ themselves, without
    // start(), keep the value true.
    bool keypad_mode_ = true;
};

// As expect_screen wants exactly the rows given, an empty list stands for a wholly blank screen.
const Rows cleared = {};
// Rows count from 0, so the heading has a blank row above it.
const Rows top = {{1, heading}};

TEST_F(Terminal, OrdinaryModeNineteenLinesOnePage) {
    dir_.write("r.err", report_lines(1, 19));
    auto &t = start({"r.err", "1"});
    expect_page(top + lines_at(3, 1, 1, 19) + Rows{{23, prompt}}, "the only page");
    t.press("Enter");
    expect_exit(0);
    expect_screen(cleared, "cleared at the end");
    EXPECT_EQ(t.cursor(), std::make_pair(0, 0));
}

TEST_F(Terminal, OrdinaryModeTwentyLinesEndThePage) {
    dir_.write("r.err", report_lines(1, 20));
    auto &t = start({"r.err", "1"});
    expect_page(top + lines_at(3, 1, 1, 20) + Rows{{24, prompt}}, "page 1");
    t.type("x");
    expect_exit(0);
    expect_screen(cleared, "no second prompt");
    EXPECT_EQ(t.cursor(), std::make_pair(0, 1)) << "the new page's blank row";
}

TEST_F(Terminal, SlideShowTenLinesAPage) {
    dir_.write("r.err", report_lines(1, 10));
    auto &t = start({"r.err"});
    expect_page(lines_at(1, 2, 1, 10) + Rows{{22, prompt}}, "page 1");
    t.press("Space");
    expect_exit(0);
    expect_screen(cleared, "no second prompt");
}

TEST_F(Terminal, SlideShowElevenLinesTwoPages) {
    dir_.write("r.err", report_lines(1, 11));
    auto &t = start({"r.err", "0"});
    expect_page(lines_at(1, 2, 1, 10) + Rows{{22, prompt}}, "page 1");
    t.press("Enter");
    expect_page(Rows{{1, "line 11"}, {4, prompt}}, "page 2");
    t.press("Enter");
    expect_exit(0);
    expect_screen(cleared, "cleared at the end");
}

TEST_F(Terminal, HeadingLinesAndOneThatWouldEndThePage) {
    dir_.write("r.err", "->  3 DRAWING.PIC rest\r\n" + report_lines(1, 17) + "->120 LAST.CHT\r\n" +
                            report_lines(18, 19));
    auto &t = start({"r.err", "1"});
    expect_page(
        top + Rows{{3, "File number:  3      File name: DRAWING.PIC"}} + lines_at(4, 1, 1, 17) +
            Rows{{21, "File number: 120      File name: LAST.CHT"}, {22, "line 18"}, {24, prompt}},
        "page 1 runs on past the heading line");
    t.press("Enter");
    expect_page(Rows{{1, "line 19"}, {3, prompt}}, "page 2");
    t.press("Enter");
    expect_exit(0);
}

TEST_F(Terminal, LineOfEightyCharactersCountsARowMore) {
    std::string wide(80, '8');
    dir_.write("r.err", report_lines(1, 18) + wide + "\r\n" + report_lines(20, 20));
    auto &t = start({"r.err", "1"});
    expect_page(top + lines_at(3, 1, 1, 18) + Rows{{21, wide}, {23, prompt}}, "page 1");
    t.press("Enter");
    expect_page(Rows{{1, "line 20"}, {3, prompt}}, "page 2");
    t.press("Enter");
    expect_exit(0);
}

struct ModeCase {
    const char *name;
    // The arguments after the report's name; an empty list leaves the mode argument out.
    std::vector<std::string> mode;
    bool ordinary;
    friend void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one Terminal already has.
class Modes : public Terminal, public testing::WithParamInterface<ModeCase> {};

std::vector<std::string> with_mode(const std::string &report,
                                   const std::vector<std::string> &mode) {
    std::vector<std::string> args{report};
    args.insert(args.end(), mode.begin(), mode.end());
    return args;
}

// With no line to show there is no prompt and no wait, so the program ends without a key. Ordinary
// mode has already written its heading and leaves the cursor on row 3; slide show leaves a blank
// screen and the cursor on row 1.
TEST_P(Modes, EmptyReportLeavesItsFirstRows) {
    dir_.write("empty.err", "");
    auto &t = start(with_mode("empty.err", GetParam().mode));
    expect_exit(0);
    expect_screen(GetParam().ordinary ? top : cleared, "the screen left");
    EXPECT_EQ(t.cursor(), std::make_pair(0, GetParam().ordinary ? 3 : 1));
}

TEST_P(Modes, ModeArgument) {
    dir_.write("r.err", report_lines(1, 1));
    auto &t = start(with_mode("r.err", GetParam().mode));
    if (GetParam().ordinary)
        expect_page(top + Rows{{3, "line 1"}, {5, prompt}}, "ordinary");
    else
        expect_page(Rows{{1, "line 1"}, {4, prompt}}, "slide show");
    t.press("Enter");
    expect_exit(0);
}

// "10" gives ordinary mode as "1" does, so the choice does not rest on the exact text "1"; a word
// that is no number counts as "0".
INSTANTIATE_TEST_SUITE_P(Arguments, Modes,
                         testing::Values(ModeCase{"none", {}, false}, ModeCase{"one", {"1"}, true},
                                         ModeCase{"ten", {"10"}, true},
                                         ModeCase{"zero", {"0"}, false},
                                         ModeCase{"word", {"slides"}, false}),
                         [](const auto &p) { return std::string(p.param.name); });

// A report of three ordinary-mode pages and a last prompt.
class Waits : public Terminal {
  protected:
    testkit::TmuxTerminal &three_pages(const std::string &term = "xterm-256color",
                                       const std::string &built = "") {
        dir_.write("r.err", report_lines(1, 45));
        return start_as({"r.err", "1"}, term, built);
    }
    // A paste, clicks or keys sent at once, to the build whose drop after a
    // wait ends after a second of quiet, half a minute at most: on a busy
    // machine the terminal may pass them on with gaps longer than the
    // programs' 100 ms, and the drop start a quarter of a second late.
    testkit::TmuxTerminal &three_pages_for_bursts() {
        return three_pages("xterm-256color", FAULTS_BURST_EXE);
    }
    using Terminal::expect_page;
    // At a wait, showing page 1, 2 or 3.
    void expect_page(int page, const char *what, int pid = 0) {
        if (page == 1)
            Terminal::expect_page(top + lines_at(3, 1, 1, 20) + Rows{{24, prompt}}, what, pid);
        else if (page == 2)
            Terminal::expect_page(lines_at(1, 1, 21, 40) + Rows{{22, prompt}}, what, pid);
        else
            Terminal::expect_page(lines_at(1, 1, 41, 45) + Rows{{7, prompt}}, what, pid);
    }
};

TEST_F(Waits, TwoKeysTypedAheadEndOneWaitOnly) {
    auto &t = three_pages_for_bursts();
    expect_page(1, "page 1");
    t.type("ab");
    expect_page(2, "page 2, the second key dropped");
    t.send_bytes("\033OP\033OQ"); // F1 and F2 at once
    expect_page(3, "page 3");
    t.press("Enter");
    expect_exit(0);
}

// However much comes at once, one wait ends and one page turns: ten clicks
// sent together, or a paste far larger than the terminal's input buffer.
TEST_F(Waits, TenClicksAtOnceTurnOnePage) {
    auto &t = three_pages_for_bursts();
    expect_page(1, "page 1");
    std::string clicks;
    for (int i = 0; i < 10; ++i)
        clicks += "\033[<0;10;5M\033[<0;10;5m";
    t.send_bytes(clicks);
    expect_page(2, "page 2, the other nine clicks dropped");
    t.press("Enter");
    expect_page(3, "page 3");
    t.press("Enter");
    expect_exit(0);
}

TEST_F(Waits, ALargePasteTurnsOnePage) {
    auto &t = three_pages_for_bursts();
    expect_page(1, "page 1");
    std::string paste;
    while (paste.size() < 24 * 1024)
        paste += "pasted text, line after line, far more than one key\n";
    t.paste(paste);
    expect_page(2, "page 2, the rest of the paste dropped");
    t.press("Enter");
    expect_page(3, "page 3");
    t.press("Enter");
    expect_exit(0);
}

class KeysOfATerm : public Waits, public testing::WithParamInterface<const char *> {};

TEST_P(KeysOfATerm, FunctionAndArrowKeysEachEndAWait) {
    auto &t = three_pages(GetParam());
    expect_page(1, "page 1");
    t.press("F1");
    expect_page(2, "page 2: F1 was one key");
    t.press("Up");
    expect_page(3, "page 3: Up was one key");
    t.press("Escape");
    expect_exit(0);
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysOfATerm,
                         testing::Values("xterm-256color", "xterm", "tmux-256color", "linux"),
                         [](const auto &p) {
                             // A test name may hold only letters, digits and underscores:
                             // "xterm-256color" becomes "xterm_256color".
                             std::string n = p.param;
                             for (char &c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

TEST_F(Waits, MouseClickEndsTheWaitOnRelease) {
    auto &t = three_pages();
    expect_page(1, "page 1");
    t.send_bytes("\033[<0;10;5M");
    expect_page(1, "button held down");
    t.send_bytes("\033[<0;10;5m");
    expect_page(2, "page 2");

    // The older report form: button 0 down, then button 3 (released).
    t.send_bytes("\033[M *%");
    expect_page(2, "old form: held down");
    t.send_bytes("\033[M#*%");
    expect_page(3, "page 3");

    // A wheel turn is no click; a click sent whole ends one wait.
    t.send_bytes("\033[<64;10;5M\033[<65;10;5M");
    expect_page(3, "wheel");
    t.send_bytes("\033[<2;40;10M\033[<2;40;10m");
    expect_exit(0);
}

TEST_F(Waits, KeysFromTheControllingTerminalWhenStdinIsNot) {
    dir_.write("r.err", report_lines(1, 21));
    start_command({"/bin/sh", "-c", "exec ./faults r.err 1 </dev/null"});
    expect_page(1, "page 1");
    t_->press("Enter");
    expect_page(Rows{{1, "line 21"}, {3, prompt}}, "page 2");
    t_->press("Enter");
    expect_exit(0);
}

struct FailureCase {
    const char *name;
    std::string catalogue; // "none": no catalogue at all
    std::string text;
    std::string reason; // after the catalogue's path: why it failed
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

// A line as an 80-column terminal shows it from a row on, wrapped.
Rows wrapped(int row, const std::string &line) {
    // A line of 100 characters from row 2 on gives 80 on row 2 and 20 on row 3; one of exactly 80
    // gives a single row, and an empty one none.
    Rows rows;
    for (std::size_t at = 0; at < line.size(); at += 80)
        rows.emplace_back(row++, line.substr(at, 80));
    return rows;
}

class CatalogueFailure : public Terminal, public testing::WithParamInterface<FailureCase> {};

TEST_P(CatalogueFailure, MessageOneKeyExitStatusOne) {
    if (GetParam().catalogue == "none")
        TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    if (GetParam().catalogue == "none")
        unlink(dir_.at("init.err").c_str());
    else
        dir_.write("init.err", GetParam().catalogue);
    dir_.write("r.err", report_lines(1, 3));
    auto &t = start({"r.err", "1"});
    // Standard error is the terminal too: why, on a row of its own.
    Rows shown = Rows{{0, GetParam().text}} +
                 wrapped(2, "faults: " + dir_.path() + "/init.err: " + GetParam().reason);
    expect_page(shown, "the message and why, the screen not cleared");
    t.send_bytes("\033[<0;10;5M\033[<0;10;5m");
    expect_waiting("a click is no key here");
    t.press("Enter");
    expect_exit(1);
    expect_screen(shown, "left as it was");
}

// 3000 bytes is the smallest size refused. Only the missing catalogue names two paths, as the
// other two failures come from a file that was found and read.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueFailure,
    testing::Values(FailureCase{"missing", "none",
                                "(A0001) Cannot read message. 'init.err' not found",
                                "No such file or directory; " + std::string(BRTOOLS_CONFIG_DIR) +
                                    "/init.err: No such file or directory"},
                    FailureCase{"too_big", std::string(3000, 'x'),
                                "(A0002) Cannot read error message. Init.err too big",
                                "3000 bytes or more, where a catalogue holds at most 2999"},
                    FailureCase{"without_52", catalogue(50),
                                "(A0003) Cannot find message (52) in Init.err",
                                "no message 52 in it"}),
    [](const auto &p) { return std::string(p.param.name); });

// No key is sent, so a wait here would make expect_exit run out of time. The status is 0, unlike
// the 1 of a catalogue failure.
TEST_F(Terminal, ReportThatCannotBeOpened) {
    auto &t = start({"nope.err", "1"});
    expect_exit(0);
    expect_screen(
        Rows{{0, "Cannot open file nope.err"}, {1, "faults: nope.err: No such file or directory"}},
        "no prompt, no wait; why, on a row of its own");
    EXPECT_EQ(t.cursor(), std::make_pair(0, 2));
}

TEST_F(Terminal, NoArgumentShowsNothing) {
    start({});
    expect_exit(0);
    expect_screen(cleared, "nothing shown");
}

struct SignalCase {
    std::string name;
    int signo;       // sent to the program, or 0
    const char *key; // pressed, or null
    friend void PrintTo(const SignalCase &c, std::ostream *os) { *os << c.name; }
};

class Signals : public Waits, public testing::WithParamInterface<SignalCase> {};

TEST_P(Signals, EndTheProgramAndRestoreTheTerminal) {
    auto &t = three_pages();
    expect_page(1, "page 1");
    int signo = GetParam().signo;
    if (GetParam().key != nullptr)
        t.press(GetParam().key);
    else
        t.signal_program(signo);
    expect_exit(128 + signo);
}

// Ctrl-C and Ctrl-\ typed, and every signal that ends a program sent to
// FAULTS alone.
std::vector<SignalCase> signal_cases() {
    std::vector<SignalCase> cases = {{"ctrl_c", SIGINT, "C-c"},
                                     {"ctrl_backslash", SIGQUIT, "C-\\"}};
    for (int signo : testkit::ending_signals)
        cases.push_back({testkit::signal_case_name(signo), signo, nullptr});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Exits, Signals, testing::ValuesIn(signal_cases()),
                         [](const auto &p) { return p.param.name; });

// Ctrl-Z from a job-control shell, which then waits for a line before it
// brings FAULTS back with fg.
TEST_F(Waits, CtrlZRestoresTheTerminalAndResumingEntersTheModeAgain) {
    dir_.write("r.err", report_lines(1, 45));
    auto &t = start_command(
        {"/bin/bash", "-c", "set -m; ./faults r.err 1; echo suspended; read -r line; fg"});
    const int shell = t.started_pid();
    const int pid = testkit::child_of(shell);
    ASSERT_GT(pid, 0);
    expect_page(1, "page 1", pid);
    std::string tty = t.pane_flag("pane_tty");

    t.press("C-z");
    ASSERT_TRUE(testkit::wait_for_state(pid, 'T'));
    t.wait_drawn();
    EXPECT_EQ(testkit::run("/bin/stty", {"-g", "-F", tty}).out, t.settings_before() + "\n")
        << "settings while stopped";
    EXPECT_EQ(t.pane_flag("mouse_any_flag"), "0") << "mouse reporting while stopped";
    EXPECT_EQ(t.pane_flag("keypad_flag"), "0") << "keypad mode while stopped";

    // The line goes to the shell, once it reads one, which then brings
    // FAULTS back.
    ASSERT_TRUE(testkit::wait_for_terminal_wait({shell}, testkit::TerminalWait::for_key));
    t.type("go");
    t.press("Enter");
    t.input_taken_elsewhere();
    ASSERT_TRUE(t.wait_for_key_wait(pid)) << t.screen();
    EXPECT_EQ(t.pane_flag("mouse_any_flag"), "1") << "resumed";
    EXPECT_EQ(t.pane_flag("keypad_flag"), "1") << "resumed";
    EXPECT_NE(testkit::run("/bin/stty", {"-g", "-F", tty}).out, t.settings_before() + "\n")
        << "the program's mode again";
    t.type("x");
    expect_page(2, "page 2", pid);
    t.press("Enter");
    expect_page(3, "page 3", pid);
    t.press("Enter");
    expect_exit(0);
}

// Stopped in an orphaned process group (the shell that started it is in the
// same group), the stop does not happen: FAULTS carries on in its mode.
TEST_F(Waits, CtrlZWithoutJobControlCarriesOn) {
    auto &t = three_pages();
    expect_page(1, "page 1");
    t.press("C-z");
    expect_waiting("after Ctrl-Z");
    t.type("x");
    expect_page(2, "page 2");
    t.press("Enter");
    expect_page(3, "page 3");
    t.press("Enter");
    expect_exit(0);
}

// Output into a pipe: nobody sees the pages, so nothing waits and the
// terminal is never taken. A pipe that closes ends FAULTS with SIGPIPE.
TEST_F(Waits, IntoAPipeNoWaitAndTheTerminalUntouched) {
    dir_.write("r.err", report_lines(1, 45));
    dir_.write("big.err", report_lines(1, 20000)); // more than a pipe holds
    start_command({"/bin/bash", "-c",
                   "set -o pipefail; ./faults r.err 1 | cat > out.txt && "
                   "./faults big.err 1 | head -c 1 > head.txt"});
    expect_exit(128 + SIGPIPE);
    EXPECT_EQ(testkit::read_file(dir_.at("out.txt")),
              "\n" + heading + "\n\n" + report_lines(1, 20) + "\n" + prompt + "\n" +
                  report_lines(21, 40) + "\n" + prompt + "\n" + report_lines(41, 45) + "\n" +
                  prompt);
}

// Output into a file at a terminal: nobody sees the pages, so nothing waits;
// the file gets the exact report.
TEST_F(Waits, OutputIntoAFileRunsThroughWithNoKey) {
    dir_.write("r.err", report_lines(1, 45));
    start_command({"/bin/sh", "-c", "exec ./faults r.err 1 > out.txt"});
    expect_exit(0);
    auto piped = testkit::run(dir_.at("faults"), {"r.err", "1"}, {.cwd = dir_.path()});
    EXPECT_EQ(testkit::read_file(dir_.at("out.txt")), piped.out);
    EXPECT_NE(piped.out.find(prompt), std::string::npos);
}

// Under a pager that puts the terminal in its own mode while FAULTS runs:
// FAULTS leaves the terminal alone, the pager gets every key, and the
// terminal ends as it was.
TEST_F(Waits, UnderAPagerTheTerminalIsLeftAsItWas) {
    dir_.write("r.err", report_lines(1, 45));
    start_command({"/bin/sh", "-c", "./faults r.err 1 | /usr/bin/less"},
                  {.env = {"LESS=", "LESSHISTFILE=-"}});
    ASSERT_TRUE(t_->wait_for_text("line 20")) << t_->screen();
    t_->press("Space");
    ASSERT_TRUE(t_->wait_for_text("line 41")) << t_->screen();
    t_->type("q");
    expect_exit(0);
}

// CPU time a process has used, in clock ticks (user and system).
long cpu_ticks(int pid) {
    // The process must still exist. Its name stands in parentheses and may itself hold spaces or a
    // ")", so the fields are counted from after the last one; skipping two characters lands on
    // field 3, the state. Fields 14 and 15 are the user and system time.
    std::string stat = testkit::read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::strtol(field.c_str(), nullptr, 10);
    return ticks;
}

// A waiting FAULTS sleeps: over a second it uses next to no CPU, also while
// a mouse button is held down.
TEST_F(Waits, AWaitUsesNoCpu) {
    auto &t = three_pages();
    expect_page(1, "page 1");
    int pid = t.program_pid();
    long before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(cpu_ticks(pid) - before, 20) << "waiting for a key";

    t.send_bytes("\033[<0;10;5M");
    expect_waiting("button held down");
    before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(cpu_ticks(pid) - before, 20) << "waiting for the release";
    t.send_bytes("\033[<0;10;5m");
    expect_page(2, "page 2");
    t.signal_program(SIGTERM);
    expect_exit(128 + SIGTERM);
}

} // namespace
