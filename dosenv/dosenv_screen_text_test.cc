// SPDX-License-Identifier: ISC
// File text on its way to standard output: what reaches a UTF-8 terminal,
// a terminal of another character set and a pipe, byte for byte, for
// controls, line ends, code page characters and characters that convert to
// controls; and that every control's glyph takes one column, as on DOS.
#include "dosenv_screen_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <ostream>
#include <string>

namespace {

struct ShownCase {
    const char *name;
    ScreenTextMode mode;
    std::int16_t code_page;
    unsigned kind;
    std::string bytes;
    std::string shown;
    friend void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }
};

std::string shown(const std::string &bytes, unsigned kind = SCREEN_TEXT_FIELD,
                  std::size_t size = 0) {
    std::string out(size != 0 ? size : bytes.size() * SCREEN_TEXT_BYTES_PER_BYTE + 1, 'x');
    dosenv_text_shown(bytes.data(), bytes.size(), kind, out.data(), out.size());
    out.resize(std::strlen(out.c_str())); // up to the terminator
    return out;
}

class ScreenText : public testing::TestWithParam<ShownCase> {
  protected:
    void TearDown() override { dosenv_text_set_mode(SCREEN_TEXT_AS_IS); }
};

TEST_P(ScreenText, Shown) {
    const ShownCase &c = GetParam();
    ASSERT_EQ(dosenv_text_code_page(c.code_page), c.code_page);
    dosenv_text_set_mode(c.mode);
    EXPECT_EQ(shown(c.bytes, c.kind), c.shown);
}

constexpr ScreenTextMode UTF8 = SCREEN_TEXT_UTF8_TERMINAL;
constexpr ScreenTextMode PLAIN = SCREEN_TEXT_PLAIN_TERMINAL;
constexpr ScreenTextMode PIPE = SCREEN_TEXT_AS_IS;
constexpr unsigned FIELD = SCREEN_TEXT_FIELD;
constexpr unsigned LINE = SCREEN_TEXT_LINE;
constexpr unsigned LINE_CR = SCREEN_TEXT_LINE | SCREEN_TEXT_CR_BEFORE_LF;

INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenText,
    testing::Values(
        // The sequences a file may try on a terminal, shown as the DOS screen
        // showed their bytes.
        ShownCase{"title", UTF8, 437, FIELD, "\x1B]2;TEXT\x07", "←]2;TEXT•"},
        ShownCase{"status_report", UTF8, 437, FIELD, "\x1B[6n", "←[6n"},
        ShownCase{"alternate_screen_and_colour", UTF8, 437, FIELD, "\x1B[?1049h\x1B[31m",
                  "←[?1049h←[31m"},
        ShownCase{"smileys_and_house", UTF8, 437, FIELD, "\x01\x02\x03\x7F", "☺☻♥⌂"},
        ShownCase{"tab_passes", UTF8, 437, FIELD, "a\tb", "a\tb"},
        ShownCase{"code_page_and_controls", UTF8, 437, FIELD, "M\x81ller\x1B\x9B", "Müller←¢"},
        // A line's end stays a line end; a CR elsewhere is a control.
        ShownCase{"line_with_cr_lf", UTF8, 437, LINE, "a\rb\r\n", "a♪b\r\n"},
        ShownCase{"line_with_lf", UTF8, 437, LINE, "ab\n", "ab\n"},
        ShownCase{"line_end_in_a_field", UTF8, 437, FIELD, "ab\r\n", "ab♪◙"},
        ShownCase{"piece_ending_in_the_cr_of_cr_lf", UTF8, 437, LINE_CR, "ab\r", "ab\r"},
        ShownCase{"piece_ending_in_a_lone_cr", UTF8, 437, LINE, "ab\r", "ab♪"},
        ShownCase{"lf_cr_is_no_line_end", UTF8, 437, LINE, "ab\n\r", "ab◙♪"},
        // Characters that convert to C1 controls show as "?".
        ShownCase{"iso_8859_1_c1", UTF8, 819, FIELD, "\x9B\xE9\x85", "?é?"},
        ShownCase{"iso_8859_2_c1", UTF8, 912, FIELD, "\x9B\xB1", "?ą"},
        // Bytes the code page leaves undefined show as "?", one column each:
        // alone they are no UTF-8, or a C1 control.
        ShownCase{"undefined_c1_byte", UTF8, 1252, FIELD,
                  "A\x81"
                  "B",
                  "A?B"},
        ShownCase{"undefined_high_byte", UTF8, 857, FIELD, "A\xD5\x80", "A?Ç"},
        ShownCase{"undefined_in_932", UTF8, 932, FIELD, "A\xFD\xFE\xFF\xEB\x40", "A????@"},
        ShownCase{"undefined_in_1255", UTF8, 1255, FIELD, "\xCA\xD9\xDA\xDF\xE0", "????א"},
        ShownCase{"undefined_in_874", UTF8, 874, FIELD, "\xDB\xDC\xDD\xDE\xA1", "????ก"},
        ShownCase{"undefined_in_864", UTF8, 864, FIELD, "\xA6\xA7\xFFx", "???x"},
        // Bidirectional marks would reorder what follows them; combining
        // marks are text.
        ShownCase{"lrm_and_rlm_of_1255", UTF8, 1255, FIELD,
                  "a\xFD"
                  "b\xFE",
                  "a?b?"},
        ShownCase{"combining_mark_of_1258", UTF8, 1258, FIELD, "q\xEC", "q\xCC\x81"},
        ShownCase{"double_byte_character", UTF8, 932, FIELD, "\x82\xA0!", "あ!"},
        ShownCase{"double_byte_lead_before_ascii", UTF8, 932, FIELD, "\x82\x41", "?A"},
        // A terminal of another character set: controls and C1 bytes as "?".
        ShownCase{"plain_controls", PLAIN, 437, FIELD, "\x1B[31mred\x07\x7F", "?[31mred??"},
        ShownCase{"plain_c1_and_high_bytes", PLAIN, 437, FIELD, "M\x81ller \x9B\xE9",
                  "M?ller ?\xE9"},
        ShownCase{"plain_line", PLAIN, 437, LINE, "a\tb\rc\r\n", "a\tb?c\r\n"},
        // A pipe or a file: every byte as it is.
        ShownCase{"pipe", PIPE, 437, LINE, "\x1B[6n\x81\r\x01\r\n", "\x1B[6n\x81\r\x01\r\n"}),
    [](const auto &p) { return std::string(p.param.name); });

// Every control byte shows as one printable character of one column, as
// the DOS screen showed it.
TEST(ScreenTextGlyphs, EachControlTakesOneColumn) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    dosenv_text_code_page(437);
    dosenv_text_set_mode(UTF8);
    EXPECT_EQ(shown(std::string(1, '\0')), " ") << "the zero byte was blank on DOS";
    std::string controls;
    for (int b = 1; b < 0x20; ++b)
        if (b != '\t')
            controls += static_cast<char>(b);
    controls += '\x7F';
    std::string utf8 = shown(controls);
    std::mbstate_t state{};
    std::size_t characters = 0;
    for (const char *p = utf8.c_str(); *p != '\0'; ++characters) {
        wchar_t c;
        std::size_t n = std::mbrtowc(&c, p, utf8.size(), &state);
        ASSERT_GT(n, 0u);
        ASSERT_LT(n, 5u);
        EXPECT_EQ(wcwidth(c), 1) << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_GE(static_cast<unsigned>(c), 0xA0u) << "a control still";
        p += n;
    }
    EXPECT_EQ(characters, controls.size()) << "one character for each control";
    std::setlocale(LC_CTYPE, "C");
    dosenv_text_set_mode(PIPE);
}

TEST(ScreenTextFit, WhatDoesNotFitConvertedIsShownPlainAndNeverRaw) {
    dosenv_text_code_page(437);
    dosenv_text_set_mode(UTF8);
    // "M\x81ller\x1B" takes 9 bytes converted and its terminator; 8 are there.
    EXPECT_EQ(shown("M\x81ller\x1B", FIELD, 8), "M?ller?");
    EXPECT_EQ(shown("M\x81ller\x1B", FIELD, 4), "M?l") << "cut";
    // At a UTF-8 terminal a byte from 0x80 up alone is no character.
    EXPECT_EQ(shown("\xE9\xE9\xE9", FIELD, 4), "???");
    dosenv_text_set_mode(PLAIN);
    EXPECT_EQ(shown("\xE9\x81\x1B", FIELD, 4), "\xE9??") << "a character of the terminal's set";
    dosenv_text_set_mode(PIPE);
    EXPECT_EQ(shown("M\x81ller\x1B", FIELD, 4), "M\x81l") << "cut";
}

TEST(ScreenTextToUtf8, ConvertsWhatever) {
    ASSERT_EQ(dosenv_text_code_page(850), 850);
    char out[64];
    bool undefined = true;
    ASSERT_EQ(dosenv_text_to_utf8("\x9D\x01\x1B", 3, out, sizeof out, &undefined), 4);
    EXPECT_STREQ(out, "Ø\x01\x1B") << "controls as they are: this is no display";
    EXPECT_FALSE(undefined);
    ASSERT_EQ(dosenv_text_code_page(1252), 1252);
    ASSERT_EQ(dosenv_text_to_utf8("A\x81", 2, out, sizeof out, &undefined), 4);
    EXPECT_STREQ(out, "A\xEF\xBF\xBD") << "an undefined byte";
    EXPECT_TRUE(undefined);
    EXPECT_EQ(dosenv_text_to_utf8("\xE9\xE9", 2, out, 4, nullptr), -1) << "does not fit";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(dosenv_text_code_page(37), 437) << "EBCDIC is no DOS code page";
}

} // namespace
