// SPDX-License-Identifier: ISC
// FAULTS' texts at a terminal: report lines, heading words and the
// catalogue's texts in code page 437 shown in their characters at a UTF-8
// terminal, with the rows counted by the lines' own bytes as before; their
// control bytes shown, never obeyed (the DOS screen's glyphs in UTF-8, "?"
// elsewhere), so that no text retitles the terminal, switches its screen or
// makes it answer; and the bytes unchanged in a pipe.
#include "test/faults_test_fixtures.h"

#include "testkit/codepage_oracle.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/pty_run.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/xterm_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using faults_test::Rows;

const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                              "TERM=xterm-256color"};
// LANG asks for UTF-8, but LC_ALL wins: the C locale.
const std::vector<std::string> c_locale = {"LANG=C.UTF-8", "LC_ALL=C", "TERM=xterm-256color"};

// A French catalogue, in code page 437.
std::string catalogue() {
    std::string s;
    for (int i = 0; i < 60; ++i) {
        std::string text = "texte " + std::to_string(i);
        if (i == 39)
            text = "Appuyez sur une touche \xAF";
        if (i == 40)
            text = "Impossible d'ouvrir le fichier \x82"
                   "crit";
        if (i == 41)
            text = "N\xF8 de fichier:";
        if (i == 42)
            text = "Fichier nomm\x82:";
        if (i == 52)
            text = "Erreurs signal\x82"
                   "es :";
        s += "MSG" + std::to_string(i) + " " + text + "\r\n";
    }
    return s;
}

const std::string prompt = "Appuyez sur une touche »";
const std::string heading = "Erreurs signalées :";

// Line n of 79 characters: 81 bytes with its CR LF, which count one row, but
// more than 81 bytes once converted.
std::string wide_line(int n) {
    std::string s = "Ligne " + std::to_string(n) + " \x84\x94\x81 ";
    return s + std::string(79 - s.size(), '\xC4');
}
std::string wide_line_shown(int n) {
    std::string s = "Ligne " + std::to_string(n) + " ";
    std::size_t rule = 79 - s.size() - 4;
    s += "äöü ";
    for (std::size_t i = 0; i < rule; ++i)
        s += "─";
    return s;
}

class Cp437Texts : public faults_test::AtATerminal {
  protected:
    Cp437Texts() : AtATerminal(FAULTS_EXE), program_(dir_.at("faults")) {
        dir_.write("init.err", catalogue());
    }

    // At a UTF-8 terminal, unless told.
    testkit::TmuxTerminal &start_at(const std::vector<std::string> &args,
                                    testkit::TerminalOptions options = {.env = utf8_locale}) {
        return start(args, std::move(options));
    }

    testkit::RunOptions run_options(const std::vector<std::string> &env) {
        return {
            .cwd = dir_.path(), .stdin_from_dev_null = true, .env_set = env, .timeout_seconds = 30};
    }

    std::string program_; // the link to faults, for runs outside a pane
};

TEST_F(Cp437Texts, RowsCountTheLinesOwnBytes) {
    // Twenty lines of 79 characters fill one page in the ordinary mode, as
    // they would in ASCII: the prompt comes after the twentieth.
    std::string report;
    Rows page = {{1, heading}};
    for (int n = 1; n <= 21; ++n) {
        report += wide_line(n) + "\r\n";
        if (n <= 20)
            page.emplace_back(2 + n, wide_line_shown(n));
    }
    dir_.write("r.err", report);
    auto &t = start_at({"r.err", "1"});
    page.emplace_back(24, prompt);
    EXPECT_TRUE(faults_test::page_at_wait(t, page)) << "page 1";
    t.press("Enter");
    EXPECT_TRUE(faults_test::page_at_wait(t, {{1, wide_line_shown(21)}, {3, prompt}})) << "page 2";
    t.press("Enter");
    expect_exit(0);
}

TEST_F(Cp437Texts, HeadingLineShowsItsLabelsAndWord) {
    dir_.write("r.err", "->  3 GR\x99SSE.PIC\r\n\xC9\xCD\xCD\xBB Fen\x88tre\r\n");
    auto &t = start_at({"r.err"});
    EXPECT_TRUE(
        faults_test::page_at_wait(t, {{1, "N° de fichier:  3      Fichier nommé: GRÖSSE.PIC"},
                                      {2, "╔══╗ Fenêtre"},
                                      {5, prompt}}))
        << "the only page";
    t.press("Enter");
    expect_exit(0);
}

TEST_F(Cp437Texts, OpenFailureShowsItsTextAndTheNameAsGiven) {
    // The report's name comes from the command line, already in UTF-8.
    auto &t = start_at({"Bericht-ü.err"});
    expect_exit(0);
    EXPECT_TRUE(
        faults_test::screen_is(t, {{0, "Impossible d'ouvrir le fichier écrit Bericht-ü.err"},
                                   {1, "faults: Bericht-ü.err: No such file or directory"}}))
        << "the failure, and why";
}

TEST_F(Cp437Texts, PipeAndCLocaleTerminalGetTheBytes) {
    dir_.write("r.err", "->  3 GR\x99SSE.PIC\r\n" + wide_line(1) + "\r\nM\x81ller\r\n");
    auto piped_utf8 = testkit::run(program_, {"r.err", "1"}, run_options(utf8_locale));
    auto piped_c = testkit::run(program_, {"r.err", "1"}, run_options(c_locale));
    EXPECT_EQ(piped_utf8.exit_code, 0);
    EXPECT_EQ(piped_utf8.out, "\nErreurs signal\x82"
                              "es :\n\n"
                              "N\xF8 de fichier:  3      Fichier nomm\x82: GR\x99SSE.PIC\n" +
                                  wide_line(1) + "\r\nM\x81ller\r\n\nAppuyez sur une touche \xAF");
    EXPECT_EQ(piped_c.out, piped_utf8.out);

    // At a terminal of another character set, the bytes that it could take
    // for C1 controls show as "?".
    auto shown = testkit::run_on_terminal(program_, {"r.err", "1"}, run_options(c_locale));
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_NE(shown.out.find("M?ller\r\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\nAppuyez sur une touche \xAF"), std::string::npos);
}

// The output at a terminal without the terminal's own sequences (clearing
// the screen): what the texts and the pager's formats make of the page.
std::string without_escape_sequences(const std::string &s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\033') {
            out += s[i];
            continue;
        }
        ++i;
        if (i < s.size() && s[i] == '[')
            while (i + 1 < s.size() && !(s[i + 1] >= 0x40 && s[i + 1] <= 0x7E))
                ++i;
        ++i;
    }
    return out;
}

TEST_F(Cp437Texts, Utf8TerminalGetsOnlyTheTextsConverted) {
    // The same run into a pipe and at a UTF-8 terminal: every byte from 0x80
    // up comes from the report or the catalogue, so the one output is the
    // other with each such byte converted, once the terminal's screen
    // clearing is left aside.
    dir_.write("r.err", "->  3 GR\x99SSE.PIC\r\n" + wide_line(1) + "\r\nM\x81ller\r\n");
    for (const char *mode : {"0", "1"}) {
        auto piped = testkit::run(program_, {"r.err", mode}, run_options(c_locale));
        auto utf8 = testkit::run_on_terminal(program_, {"r.err", mode}, run_options(utf8_locale));
        EXPECT_EQ(utf8.exit_code, 0);
        EXPECT_NE(utf8.out.find('\033'), std::string::npos) << "the screen was cleared";
        EXPECT_EQ(without_escape_sequences(utf8.out), testkit::high_bytes_in_utf8(piped.out, 437))
            << "mode " << mode;
    }
}

// What a catalogue and a report from elsewhere may try on a terminal, in
// every kind of text: a status report that the terminal answers into the
// input (in the prompt), new titles (in a label and a heading word), the
// alternate screen and colours (in a line), a carriage return in a line.
std::string hostile_catalogue() {
    std::string s = faults_test::catalogue();
    auto replace = [&s](const std::string &from, const std::string &to) {
        s.replace(s.find(from), from.size(), to);
    };
    replace(faults_test::prompt, "Press \x1B[6n any key");
    replace("File number:", "File\x1B]2;CAT\x07 number:");
    return s;
}

const std::string hostile_report = "\x1B[?1049h\x1B[31mred line\r\n"
                                   "->  3 \x1B]2;WORD\x07.PIC\r\n"
                                   "a\rb\r\n"
                                   "lf only\n"
                                   "tail\x1B[6n\r\n";

struct LocaleCase {
    const char *name;
    std::vector<std::string> env;
    Rows screen;
    friend void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.name; }
};

class HostileTexts : public Cp437Texts, public testing::WithParamInterface<LocaleCase> {};

TEST_P(HostileTexts, AreShownNeverObeyed) {
    dir_.write("init.err", hostile_catalogue());
    dir_.write("r.err", hostile_report);
    const testkit::TerminalOptions o{.env = GetParam().env, .keep_unread_input = true};
    auto &t = start_at({"r.err", "1"}, o);
    const std::string title = t.pane_flag("pane_title");
    // One key and a line of 80 columns each, as on DOS; an answer of the
    // terminal would have ended the wait.
    EXPECT_TRUE(faults_test::page_at_wait(t, GetParam().screen)) << "the only page";
    EXPECT_EQ(t.pane_flag("pane_title"), title) << "the title changed";
    EXPECT_EQ(t.pane_flag("alternate_on"), "0") << "the screen switched";
    t.press("Enter");
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.pane_flag("pane_title"), title) << "the title changed";
    EXPECT_EQ(t.unread_input(), "") << "the terminal answered";
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, HostileTexts,
    testing::Values(LocaleCase{"utf8",
                               utf8_locale,
                               {{1, faults_test::heading},
                                {3, "←[?1049h←[31mred line"},
                                {4, "File←]2;CAT• number:  3      File name: ←]2;WORD•.PIC"},
                                {5, "a♪b"},
                                {6, "lf only"},
                                {7, "tail←[6n"},
                                {9, "Press ←[6n any key"}}},
                    LocaleCase{"c",
                               c_locale,
                               {{1, faults_test::heading},
                                {3, "?[?1049h?[31mred line"},
                                {4, "File?]2;CAT? number:  3      File name: ?]2;WORD?.PIC"},
                                {5, "a?b"},
                                {6, "lf only"},
                                {7, "tail?[6n"},
                                {9, "Press ?[6n any key"}}}),
    [](const auto &p) { return std::string(p.param.name); });

// Byte for byte: a pipe gets every byte of the texts; at a terminal the
// only control sequences are FAULTS' own (clearing the screen), and every
// line keeps its own end.
TEST_F(Cp437Texts, HostileTextsByteForByte) {
    dir_.write("init.err", hostile_catalogue());
    dir_.write("r.err", hostile_report);
    auto piped = testkit::run(program_, {"r.err", "1"}, run_options(utf8_locale));
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_EQ(piped.out, "\n" + faults_test::heading + "\n\n" +
                             "\x1B[?1049h\x1B[31mred line\r\n"
                             "File\x1B]2;CAT\x07 number:  3      File name: \x1B]2;WORD\x07.PIC\n"
                             "a\rb\r\nlf only\ntail\x1B[6n\r\n\nPress \x1B[6n any key");
    const std::pair<const std::vector<std::string> *, std::string> terminals[] = {
        {&utf8_locale, "\n" + faults_test::heading + "\n\n" +
                           "←[?1049h←[31mred line\r\n"
                           "File←]2;CAT• number:  3      File name: ←]2;WORD•.PIC\n"
                           "a♪b\r\nlf only\ntail←[6n\r\n\nPress ←[6n any key"},
        {&c_locale, "\n" + faults_test::heading + "\n\n" +
                        "?[?1049h?[31mred line\r\n"
                        "File?]2;CAT? number:  3      File name: ?]2;WORD?.PIC\n"
                        "a?b\r\nlf only\ntail?[6n\r\n\nPress ?[6n any key"},
    };
    for (const auto &[locale, expected] : terminals) {
        SCOPED_TRACE((*locale)[1]);
        auto shown = testkit::run_on_terminal(program_, {"r.err", "1"}, run_options(*locale));
        EXPECT_EQ(without_escape_sequences(shown.out), expected);
        for (const char *sequence : {"\x1B]", "\x1B[6n", "\x1B[?1049h", "\x1B[31m", "\x07"})
            EXPECT_EQ(shown.out.find(sequence), std::string::npos) << sequence + 1;
    }
}

// A real xterm answers a status report and a colour query by typing into
// the terminal's input, and takes a new title. An answer would end the only
// wait: FAULTS would end by itself.
TEST_F(Cp437Texts, XtermNeitherAnswersNorTakesATitle) {
    if (!testkit::XtermTerminal::available())
        GTEST_SKIP() << "needs Xvfb, xterm and xdotool";
    dir_.write("init.err", hostile_catalogue());
    dir_.write("r.err", hostile_report + "colours\x1B]11;?\x07\r\n");
    testkit::XtermTerminal t({program_, "r.err", "1"},
                             {.cwd = dir_.path(), .env = utf8_locale, .keep_unread_input = true});
    // Waiting, once xterm has acted on all of the page: an answer would be
    // in the input by then.
    ASSERT_TRUE(t.wait_for_key_wait()) << "the wait ended without a key: xterm answered";
    t.signal_program(SIGTERM);
    EXPECT_EQ(t.wait_exit(20), 128 + SIGTERM);
    EXPECT_EQ(t.unread_input(), "") << "xterm answered";
    std::string title = t.title();
    EXPECT_EQ(title.find("CAT"), std::string::npos) << title;
    EXPECT_EQ(title.find("WORD"), std::string::npos) << title;
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

} // namespace
