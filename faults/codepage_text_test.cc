// SPDX-License-Identifier: ISC
// The conversion of report lines and catalogue texts from code page 437 to
// UTF-8: what each byte becomes, that ASCII and control bytes pass as they
// are, and that the text itself is shown when the conversion is off or its
// result does not fit.
#include "codepage_text.h"

#include "testkit/codepage_oracle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

class Cp437Text : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(cp_convert(true)); }
    void TearDown() override { cp_convert(false); }
};

struct TextCase {
    const char *name;
    std::string bytes;
    std::string shown;
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class Cp437Shown : public Cp437Text, public testing::WithParamInterface<TextCase> {};

TEST_P(Cp437Shown, InUtf8) {
    EXPECT_EQ(std::string(cp_shown(GetParam().bytes.c_str())), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp437Shown,
    testing::Values(TextCase{"umlaut", "M\x81ller", "Müller"}, TextCase{"yen", "\x9D", "¥"},
                    TextCase{"heading_word", "GR\x99SSE.PIC", "GRÖSSE.PIC"},
                    TextCase{"box_drawing", "\xC9\xCD\xCD\xBB", "╔══╗"},
                    TextCase{"sharp_s_and_no_break_space",
                             "Stra\xE1"
                             "e\xFF",
                             "Straße\u00A0"},
                    TextCase{"report_line_ending",
                             "Dr\x81"
                             "cken\r\n",
                             "Drücken\r\n"},
                    TextCase{"controls_pass_as_they_are", "\x01\x07\x1A\x1B[1m\x7F\x84",
                             "\x01\x07\x1A\x1B[1m\x7Fä"},
                    TextCase{"ascii", "File number:", "File number:"}, TextCase{"empty", "", ""}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Cp437Text, AsciiAndControlBytesPassUnchanged) {
    std::string lower_half;
    for (int b = 1; b < 0x80; ++b)
        lower_half += static_cast<char>(b);
    EXPECT_EQ(std::string(cp_shown(lower_half.c_str())), lower_half);
}

TEST_F(Cp437Text, UpperHalfBecomesValidUtf8ThatConvertsBack) {
    std::string upper_half;
    for (int b = 0x80; b <= 0xFF; ++b)
        upper_half += static_cast<char>(b);
    std::string utf8 = cp_shown(upper_half.c_str());
    EXPECT_GT(utf8.size(), upper_half.size());
    EXPECT_EQ(testkit::utf8_to_code_page(utf8, 437), upper_half);
}

TEST_F(Cp437Text, LongestReportLineFitsConverted) {
    // A read takes at most 179 bytes; each of these is 3 bytes in UTF-8.
    std::string line(CP_TEXT_MAX - 1, '\xDB');
    std::string blocks;
    for (std::size_t i = 0; i < line.size(); ++i)
        blocks += "█";
    EXPECT_EQ(std::string(cp_shown(line.c_str())), blocks);
}

TEST_F(Cp437Text, TextThatDoesNotFitIsShownAsItIs) {
    std::string huge(CP_TEXT_MAX * 2, '\xDB');
    EXPECT_EQ(cp_shown(huge.c_str()), huge.c_str());
}

TEST_F(Cp437Text, OffShowsTheTextItself) {
    cp_convert(false);
    const char text[] = "M\x81ller";
    EXPECT_EQ(cp_shown(text), text);
}

} // namespace
