// SPDX-License-Identifier: ISC
// setview's text fields at a terminal: at a UTF-8 one shown in the
// characters of the file's code page (437 when iconv knows none), paged as
// before; control bytes shown, never obeyed (the DOS screen's glyphs in
// UTF-8, "?" elsewhere), so that no field retitles the terminal, switches
// its screen or makes it answer; and every byte of the fields unchanged in
// a pipe, where the report is exactly what it always was.
#include "testkit/codepage_oracle.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/hostile_names.h"
#include "testkit/tty/pty_run.h"
#include "testkit/tty/tmux_terminal.h"
#include "testkit/tty/xterm_terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
// LANG asks for UTF-8, but LC_ALL wins: the C locale.
const std::vector<std::string> c_locale = {"LANG=C.UTF-8", "LC_ALL=C"};

// A file with a character beyond ASCII in every kind of text field.
Description accented(std::int16_t code_page) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.code_page = code_page;
    d.file_stamp = "Param\x8Atres \x82t\x82";
    d.monetary_symbol = "\xBE";
    d.dirs[0] = "C:\\BR\\DONN\x90"
                "ES";
    d.dirs[14] = "C:\\BR\\ACC\x90S";
    d.standard_dictionary = {"FRAN\x80"
                             "AIS.DIC",
                             2};
    d.custom_dictionary = {"S\x9B"
                           "REN.DIC",
                           7};
    d.user_name = "S\x9Bren \x9Dstergaard";
    d.company_name = "M\x81ller & S\x94hne";
    d.screen_driver = "VGA\x9D.DRV";
    d.screen_driver_name = "Carte \x82"
                           "cran";
    d.input_device_name = "Souris \x85 boule";
    d.fonts = {{7, "Garamond \x9D", "GAR\x9D", 0}};
    d.devices = {{"LASER\x9D.DRV", "Imprimante \x85 laser", 512}};
    d.other_apps = {{"\x90"
                     "DIT",
                     "C:\\\x90"
                     "DIT\\\x90"
                     "DIT.EXE"}};
    return d;
}

class TextFields : public testing::Test {
  protected:
    void SetUp() override {
        dir.mkdir("inst");
        program = dir.at("inst/setview");
        ASSERT_EQ(symlink(SETVIEW_EXE, program.c_str()), 0);
    }
    testkit::RunOptions run_options(const std::vector<std::string> &env) {
        return {.cwd = dir.path(), .stdin_from_dev_null = true, .env_set = env};
    }
    testkit::TerminalOptions terminal_options() { return {.cwd = dir.path(), .env = utf8_locale}; }
    testkit::ScratchDir dir;
    std::string program;
};

TEST_F(TextFields, Utf8TerminalShowsTheFilesCodePage) {
    testkit::ini::write(dir.at("f.ini"), accented(850));
    testkit::TmuxTerminal t({program, "f.ini", "-info"}, terminal_options());
    // The pages break where they always do: the 24th message waits.
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:"));
    EXPECT_FALSE(t.shows("MoneyDecimalPlaces")) << t.screen();
    EXPECT_TRUE(t.shows("\n   FileStamp:         Paramètres été\n")) << t.screen();
    EXPECT_TRUE(t.shows("\n      MonetarySymbol:      ¥\n")) << t.screen();

    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:"));
    EXPECT_FALSE(t.shows("StartingWindow")) << t.screen();
    for (const char *line :
         {"\n      Data:               C:\\BR\\DONNÉES\n",
          "\n      Access:             C:\\BR\\ACCÉS\n", "\n      File:           FRANÇAIS.DIC\n",
          "\n      File:           SøREN.DIC\n"})
        EXPECT_TRUE(t.shows(line)) << line << "\n" << t.screen();

    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    for (const char *line :
         {"\n   ScreenDriver:      VGAØ.DRV\n", "\n   ScreenDriverName:  Carte écran\n",
          "\n   InputDeviceName:   Souris à boule\n",
          "\n      UserName:           Søren Østergaard\n",
          "\n      CompanyName:        Müller & Söhne\n", "\n           FontName:    Garamond Ø\n",
          "\n           ShortName:   GARØ\n", "\n 1 OUTPUTDEV DeviceFileName: LASERØ.DRV\n",
          "\n             DeviceName:     Imprimante à laser\n", "\n 1 OTHERAPP  Name: ÉDIT\n",
          "\n             Path: C:\\ÉDIT\\ÉDIT.EXE\n"})
        EXPECT_TRUE(t.shows(line)) << line << "\n" << t.screen();
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

TEST_F(TextFields, CodePageThatIconvDoesNotKnowReadsAs437) {
    testkit::ini::write(dir.at("f.ini"), accented(999));
    testkit::TmuxTerminal t({program, "f.ini", "-info"}, terminal_options());
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:"));
    EXPECT_TRUE(t.shows("\n   CodePage:          999\n")) << t.screen();
    EXPECT_TRUE(t.shows("\n      MonetarySymbol:      ╛\n")) << t.screen();
    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:"));
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.shows("\n      UserName:           S¢ren ¥stergaard\n")) << t.screen();
    EXPECT_TRUE(t.shows("\n      CompanyName:        Müller & Söhne\n")) << t.screen();
}

TEST_F(TextFields, PipeGetsTheBytesWhateverTheLocale) {
    testkit::ini::write(dir.at("f.ini"), accented(850));
    auto utf8 = testkit::run(program, {"f.ini", "-info"}, run_options(utf8_locale));
    auto c = testkit::run(program, {"f.ini", "-info"}, run_options(c_locale));
    EXPECT_EQ(utf8.exit_code, 0);
    EXPECT_NE(utf8.out.find("\n      UserName:           S\x9Bren \x9Dstergaard\n"),
              std::string::npos)
        << utf8.out;
    EXPECT_EQ(utf8.out, c.out);
}

TEST_F(TextFields, TerminalInTheCLocaleGetsTheBytesButThoseOfC1Controls) {
    // A terminal of another character set could take the bytes 0x80 to 0x9F
    // for controls: they show as "?", every other byte as it is.
    testkit::ini::write(dir.at("f.ini"), accented(850));
    auto piped = testkit::run(program, {"f.ini", "-info"}, run_options(c_locale));
    auto shown = testkit::run_on_terminal(program, {"f.ini", "-info"}, run_options(c_locale));
    EXPECT_EQ(shown.exit_code, 0);
    std::string expected = piped.out;
    for (char &c : expected)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F)
            c = '?';
    EXPECT_NE(expected, piped.out);
    // At a terminal the report ends its last row, for the shell's prompt.
    EXPECT_EQ(shown.out, expected + "\n");
}

TEST_F(TextFields, Utf8TerminalGetsOnlyTheFieldsConverted) {
    // Every byte from 0x80 up lies in a text field: converting each one is
    // converting every field, and the labels, numbers and names stay.
    for (std::int16_t code_page : {437, 850, 852, 865}) {
        testkit::ini::write(dir.at("f.ini"), accented(code_page));
        auto piped = testkit::run(program, {"f.ini", "-info"}, run_options(c_locale));
        auto shown =
            testkit::run_on_terminal(program, {"f.ini", "-info"}, run_options(utf8_locale));
        EXPECT_EQ(shown.exit_code, 0);
        // At a terminal the report ends its last row, for the shell's prompt.
        EXPECT_EQ(shown.out, testkit::high_bytes_in_utf8(piped.out, code_page) + "\n")
            << "code page " << code_page;
        EXPECT_NE(shown.out, piped.out);
    }
}

// A field of every kind holding what a file from elsewhere may try on a
// terminal: a new window title, a status report or a colour query that the
// terminal answers into the input, a switch to the alternate screen, colours,
// a carriage return, a C1 control (CSI as one byte in ISO-8859-1).
Description hostile() {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.code_page = 819;
    d.file_stamp = "\x1B]2;OWNED\x07";    // the header
    d.monetary_symbol = "\x1B[6n";        // the fixed part
    d.dirs[0] = "\x1B[?1049h\x1B[31mRED"; // a directory
    d.user_name = "\x1B]11;?\x07";        // the scrambled user block
    d.company_name = "A\rB\x7F";
    d.fonts = {{7, "\x1B]0;FONT\x07", "F", 0}}; // the records
    d.devices = {{"D.DRV",
                  "\x9B"
                  "6n",
                  512}};
    d.other_apps = {{"APP", "C:\\\x1B[2J"}};
    return d;
}

// How a UTF-8 terminal and one of another character set show the controls
// of these fields.
std::string shown_at(bool utf8, const std::string &field) {
    std::string out;
    for (char c : field) {
        const char *glyph = nullptr;
        switch (c) {
        case '\x1B':
            glyph = "←";
            break;
        case '\x07':
            glyph = "•";
            break;
        case '\r':
            glyph = "♪";
            break;
        case '\x7F':
            glyph = "⌂";
            break;
        case '\x9B':
            glyph = "?"; // U+009B in ISO-8859-1: a control still
            break;
        }
        if (glyph == nullptr)
            out += c;
        else
            out += utf8 ? glyph : "?";
    }
    return out;
}

struct LocaleCase {
    const char *name;
    std::vector<std::string> env;
    bool utf8;
    friend void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.name; }
};

class HostileFields : public TextFields, public testing::WithParamInterface<LocaleCase> {};

TEST_P(HostileFields, AreShownNeverObeyed) {
    const Description d = hostile();
    testkit::ini::write(dir.at("f.ini"), d);
    testkit::TerminalOptions o{.cwd = dir.path(), .env = GetParam().env, .keep_unread_input = true};
    testkit::TmuxTerminal t({program, "-info", "f.ini"}, o);
    const std::string title = t.pane_flag("pane_title");
    auto field = [&](const std::string &label, const std::string &text) {
        return "\n" + label + shown_at(GetParam().utf8, text) + "\n";
    };
    auto expect_unchanged = [&](const char *where) {
        EXPECT_EQ(t.pane_flag("pane_title"), title) << where << ": the title changed";
        EXPECT_EQ(t.pane_flag("alternate_on"), "0") << where << ": the screen switched";
    };

    // The status report would have been answered into the input and taken
    // for the key that ends the wait.
    ASSERT_TRUE(testkit::waits_showing(t, "SymbolPlacement:"));
    EXPECT_FALSE(t.shows("MoneyDecimalPlaces")) << "the wait did not hold\n" << t.screen();
    EXPECT_TRUE(t.shows(field("   FileStamp:         ", d.file_stamp))) << t.screen();
    EXPECT_TRUE(t.shows(field("      MonetarySymbol:      ", d.monetary_symbol))) << t.screen();
    expect_unchanged("page 1");

    t.type("x");
    ASSERT_TRUE(testkit::waits_showing(t, "HintBox:"));
    EXPECT_TRUE(t.shows(field("      Data:               ", d.dirs[0]))) << t.screen();
    expect_unchanged("page 2");

    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    for (const std::string &line : {field("      UserName:           ", d.user_name),
                                    field("      CompanyName:        ", d.company_name),
                                    field("           FontName:    ", d.fonts[0].name),
                                    field("             DeviceName:     ", d.devices[0].name),
                                    field("             Path: ", d.other_apps[0].path)})
        EXPECT_TRUE(t.shows(line)) << line << "\n" << t.screen();
    expect_unchanged("the end");
    EXPECT_EQ(t.unread_input(), "") << "the terminal answered";
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

INSTANTIATE_TEST_SUITE_P(Locales, HostileFields,
                         testing::Values(LocaleCase{"utf8", utf8_locale, true},
                                         LocaleCase{"c", c_locale, false}),
                         [](const auto &p) { return std::string(p.param.name); });

// Byte for byte: a pipe gets every byte of the fields; a terminal gets the
// same report with each control of the fields shown.
TEST_F(TextFields, HostileFieldsByteForByte) {
    testkit::ini::write(dir.at("f.ini"), hostile());
    auto piped = testkit::run(program, {"f.ini", "-info"}, run_options(utf8_locale));
    EXPECT_NE(piped.out.find("\n   FileStamp:         \x1B]2;OWNED\x07\n"), std::string::npos);
    EXPECT_NE(piped.out.find("\n             DeviceName:     \x9B"
                             "6n\n"),
              std::string::npos);
    for (bool utf8 : {true, false}) {
        auto shown = testkit::run_on_terminal(program, {"f.ini", "-info"},
                                              run_options(utf8 ? utf8_locale : c_locale));
        EXPECT_EQ(shown.exit_code, 0);
        // Every control byte of the report lies in a field, but the report's
        // own line starts; at a terminal the report ends its last row too.
        EXPECT_EQ(shown.out, shown_at(utf8, piped.out) + "\n") << (utf8 ? "UTF-8" : "C");
    }
}

// A real xterm answers a status report and a colour query by typing into
// the terminal's input, and takes a new title. With the keys coming from a
// file, any answer would be left in the input for the shell after setview.
TEST_F(TextFields, XtermNeitherAnswersNorTakesATitle) {
    if (!testkit::XtermTerminal::available())
        GTEST_SKIP() << "needs Xvfb, xterm and xdotool";
    testkit::ini::write(dir.at("f.ini"), hostile());
    dir.write("keys", "xx");
    testkit::TerminalOptions o{.cwd = dir.path(), .env = utf8_locale, .keep_unread_input = true};
    testkit::XtermTerminal t({"/bin/sh", "-c", "exec \"$0\" -info f.ini < keys", program}, o);
    EXPECT_EQ(t.wait_exit(20), 0);
    EXPECT_EQ(t.unread_input(), "") << "xterm answered";
    std::string title = t.title();
    EXPECT_EQ(title.find("OWNED"), std::string::npos) << title;
    EXPECT_EQ(title.find("FONT"), std::string::npos) << title;
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

// What a UTF-8 terminal receives is text it can show: a byte that the
// file's code page leaves without a character (alone, no UTF-8, which a
// terminal shows as it likes) and a bidirectional mark (which would reorder
// the text after it) each show as one "?", between characters that convert
// as ever. A pipe gets the bytes. One line of each, in tmux and xterm too.
struct UnshowableCase {
    std::int16_t code_page;
    std::string field; // between "A" and "B"
    std::string shown;
};

TEST_F(TextFields, UndefinedBytesAndBidirectionalMarksShowAsQuestionMarks) {
    const UnshowableCase cases[] = {
        {932, "\xFD\xFE\xFF\x82\xA0", "???あ"},
        {1255, "\xCA\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xE0", "????????א"},
        {1255, "\xE0\xFD\xE1\xFE", "א?ב?"}, // LRM and RLM
        {874, "\xDB\xDC\xDD\xDE\xA1", "????ก"},
        {864, "\xA6\xA7\xFF", "???"},
    };
    std::string script;
    std::vector<std::string> lines;
    int n = 0;
    for (const auto &c : cases) {
        std::string file = "f" + std::to_string(n++) + ".ini";
        Description d = testkit::ini::describe(Kind::SingleUser);
        d.code_page = c.code_page;
        d.user_name = "A" + c.field + "B";
        testkit::ini::write(dir.at(file), d);
        const std::string label = "\n      UserName:           ";
        auto piped = testkit::run(program, {file, "-info"}, run_options(utf8_locale));
        EXPECT_NE(piped.out.find(label + "A" + c.field + "B\n"), std::string::npos) << c.code_page;
        auto shown = testkit::run_on_terminal(program, {file, "-info"}, run_options(utf8_locale));
        EXPECT_NE(shown.out.find(label + "A" + c.shown + "B\n"), std::string::npos)
            << c.code_page << "\n"
            << shown.out;
        script += testkit::command_in(dir.path(), program, {file, "-info"});
        script.insert(script.size() - 1, " < /dev/null");
        lines.push_back("UserName:           A" + c.shown + "B");
    }
    EXPECT_EQ(testkit::real_terminals_driven(script, lines, dir.path()), "");
}

} // namespace
