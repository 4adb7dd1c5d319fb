// SPDX-License-Identifier: ISC
// setview's text fields at a UTF-8 terminal: shown in the characters of the
// file's code page (437 when iconv knows none), paged as before; and the
// bytes of the fields unchanged in a pipe and in the C locale, where the
// report is exactly what it always was.
#include "testkit/codepage_oracle.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/pty_run.h"
#include "testkit/tty/tmux_terminal.h"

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

bool shows(testkit::TmuxTerminal &t, const std::string &text) {
    return t.screen().find(text) != std::string::npos;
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
    ASSERT_TRUE(t.wait_for_text("SymbolPlacement:")) << t.screen();
    t.wait_until_quiet(0.5);
    EXPECT_FALSE(shows(t, "MoneyDecimalPlaces")) << t.screen();
    EXPECT_TRUE(shows(t, "\n   FileStamp:         Paramètres été\n")) << t.screen();
    EXPECT_TRUE(shows(t, "\n      MonetarySymbol:      ¥\n")) << t.screen();

    t.type("x");
    ASSERT_TRUE(t.wait_for_text("HintBox:")) << t.screen();
    t.wait_until_quiet(0.5);
    EXPECT_FALSE(shows(t, "StartingWindow")) << t.screen();
    for (const char *line :
         {"\n      Data:               C:\\BR\\DONNÉES\n",
          "\n      Access:             C:\\BR\\ACCÉS\n", "\n      File:           FRANÇAIS.DIC\n",
          "\n      File:           SøREN.DIC\n"})
        EXPECT_TRUE(shows(t, line)) << line << "\n" << t.screen();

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
        EXPECT_TRUE(shows(t, line)) << line << "\n" << t.screen();
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

TEST_F(TextFields, CodePageThatIconvDoesNotKnowReadsAs437) {
    testkit::ini::write(dir.at("f.ini"), accented(999));
    testkit::TmuxTerminal t({program, "f.ini", "-info"}, terminal_options());
    ASSERT_TRUE(t.wait_for_text("SymbolPlacement:")) << t.screen();
    t.wait_until_quiet(0.3);
    EXPECT_TRUE(shows(t, "\n   CodePage:          999\n")) << t.screen();
    EXPECT_TRUE(shows(t, "\n      MonetarySymbol:      ╛\n")) << t.screen();
    t.type("x");
    ASSERT_TRUE(t.wait_for_text("HintBox:")) << t.screen();
    t.wait_until_quiet(0.3);
    t.type("x");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(shows(t, "\n      UserName:           S¢ren ¥stergaard\n")) << t.screen();
    EXPECT_TRUE(shows(t, "\n      CompanyName:        Müller & Söhne\n")) << t.screen();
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
    EXPECT_EQ(shown.out, expected);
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
        EXPECT_EQ(shown.out, testkit::high_bytes_in_utf8(piped.out, code_page))
            << "code page " << code_page;
        EXPECT_NE(shown.out, piped.out);
    }
}

} // namespace
