// SPDX-License-Identifier: ISC
// Report lines and catalogue texts at a UTF-8 terminal, converted from code
// page 437: what each byte becomes, controls as their glyphs with a report
// line's own end kept, and the text itself for a pipe.
#include "codepage_text.h"

#include "testkit/codepage_oracle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The mode outlives a test, so TearDown puts the unchanged one back for whatever runs next. A
// failed assertion in SetUp keeps the test's body from running when code page 437 cannot be
// converted.
class Cp437Text : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(cp_use(SCREEN_TEXT_UTF8_TERMINAL)); }
    void TearDown() override { cp_use(SCREEN_TEXT_AS_IS); }
};

struct TextCase {
    const char *name;
    std::string bytes;
    std::string shown;
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class Cp437Shown : public Cp437Text, public testing::WithParamInterface<TextCase> {};

TEST_P(Cp437Shown, InUtf8) {
    // The std::string copies the shown form out of the buffer that the next call overwrites.
    EXPECT_EQ(std::string(cp_shown(GetParam().bytes.c_str())), GetParam().shown);
}

// The sharp s is split into two literals because a hex escape takes every hex digit that follows:
// \xE1e would be read as one escape. In M\x81ller the l is no hex digit, so no split is needed.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp437Shown,
    testing::Values(TextCase{"umlaut", "M\x81ller", "Müller"}, TextCase{"yen", "\x9D", "¥"},
                    TextCase{"heading_word", "GR\x99SSE.PIC", "GRÖSSE.PIC"},
                    TextCase{"box_drawing", "\xC9\xCD\xCD\xBB", "╔══╗"},
                    TextCase{"sharp_s_and_no_break_space",
                             "Stra\xE1"
                             "e\xFF",
                             "Straße\u00A0"},
                    TextCase{"controls_shown_as_on_the_dos_screen", "\x01\x07\x1A\x1B[1m\x7F\x84",
                             "☺•→←[1m⌂ä"},
                    TextCase{"line_end_in_a_text_is_no_line_end", "a\r\n", "a♪◙"},
                    TextCase{"ascii", "File number:", "File number:"}, TextCase{"empty", "", ""}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Cp437Text, ReportLineKeepsItsLineEnd) {
    EXPECT_EQ(std::string(cp_shown_line("Dr\x81"
                                        "cken\r\n",
                                        false)),
              "Drücken\r\n");
    EXPECT_EQ(std::string(cp_shown_line("a\rb\n", false)), "a♪b\n");
    // A final CR stays a line end only when the caller says its LF follows; with false the same
    // bytes end in ♪.
    EXPECT_EQ(std::string(cp_shown_line("ab\r", true)), "ab\r") << "its LF comes next";
    EXPECT_EQ(std::string(cp_shown_line("ab\r", false)), "ab♪");
}

TEST_F(Cp437Text, UpperHalfBecomesValidUtf8ThatConvertsBack) {
    std::string upper_half;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop.
    for (int b = 0x80; b <= 0xFF; ++b)
        upper_half += static_cast<char>(b);
    std::string utf8 = cp_shown(upper_half.c_str());
    EXPECT_GT(utf8.size(), upper_half.size());
    EXPECT_EQ(testkit::utf8_to_code_page(utf8, 437), upper_half);
}

// CP_TEXT_MAX - 1 is 199 bytes, the longest text that is shown whole; converted, it takes 199 * 3
// = 597 bytes.
TEST_F(Cp437Text, LongestReportLineFitsConverted) {
    // A read takes at most 179 bytes; each of these is 3 bytes in UTF-8.
    std::string line(CP_TEXT_MAX - 1, '\xDB');
    std::string blocks;
    for (std::size_t i = 0; i < line.size(); ++i)
        blocks += "█";
    EXPECT_EQ(std::string(cp_shown(line.c_str())), blocks);
}

TEST_F(Cp437Text, PipeGetsTheTextItself) {
    cp_use(SCREEN_TEXT_AS_IS);
    const char text[] = "M\x81ller\x1B[6n";
    // On two C strings EXPECT_EQ compares addresses, so this asks for the same pointer, not merely
    // equal bytes.
    EXPECT_EQ(cp_shown(text), text);
    EXPECT_EQ(cp_shown_line(text, false), text);
}

} // namespace
