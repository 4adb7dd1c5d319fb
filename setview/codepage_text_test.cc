// SPDX-License-Identifier: ISC
// The text fields' conversion from the file's code page to UTF-8: which
// code page is used, what each byte becomes, and that the bytes pass
// unchanged wherever the conversion does not apply; and the conversion that
// always applies (for the JSON document), with undefined bytes as U+FFFD.
#include "codepage_text.h"

#include "testkit/codepage_oracle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// What ShowableText makes of the bytes, with room for the widest result.
std::string shown(const std::string &bytes) {
    char out[200 * UTF8_BYTES_PER_CHARACTER + 1];
    ShowableText(bytes.data(), bytes.size(), out, sizeof out);
    return out;
}

class CodePageText : public testing::Test {
  protected:
    void TearDown() override { UseTextCodePage(437, SCREEN_TEXT_AS_IS); }
};

struct ConversionCase {
    const char *name;
    std::int16_t code_page; // the file's CodePage
    std::int16_t in_use;    // the code page the text is read in
    std::string bytes;
    std::string shown;
    friend void PrintTo(const ConversionCase &c, std::ostream *os) { *os << c.name; }
};

class Conversion : public CodePageText, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, ShowsTheCharactersOfTheCodePage) {
    const ConversionCase &c = GetParam();
    EXPECT_EQ(UseTextCodePage(c.code_page, SCREEN_TEXT_UTF8_TERMINAL), c.in_use);
    EXPECT_EQ(shown(c.bytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, Conversion,
    testing::Values(ConversionCase{"cp437_umlaut", 437, 437, "M\x81ller", "Müller"},
                    ConversionCase{"cp437_yen", 437, 437, "\x9D", "¥"},
                    ConversionCase{"cp437_box_and_sharp_s", 437, 437, "\xC9\xCD\xBB \xE1", "╔═╗ ß"},
                    ConversionCase{"cp850_o_slash", 850, 850, "\x9D", "Ø"},
                    ConversionCase{"cp852_a_ogonek", 852, 852, "\xA5", "ą"},
                    ConversionCase{"cp860_a_tilde", 860, 860, "\x84", "ã"},
                    ConversionCase{"cp863_a_circumflex", 863, 863, "\x84", "Â"},
                    ConversionCase{"cp865_o_slash", 865, 865, "\x9B", "ø"},
                    ConversionCase{"cp866_cyrillic", 866, 866, "\x80", "А"},
                    ConversionCase{"unknown_999_reads_as_437", 999, 437, "\x9D", "¥"},
                    ConversionCase{"zero_reads_as_437", 0, 437, "\x81", "ü"},
                    ConversionCase{"negative_reads_as_437", -1, 437, "\x81", "ü"},
                    // iconv knows CP037, but it is EBCDIC, not a DOS code page.
                    ConversionCase{"ebcdic_reads_as_437", 37, 437, "A\x9D", "A¥"},
                    ConversionCase{"controls_shown_as_on_the_dos_screen", 850, 850,
                                   "\x01\x1A\x1B[0m\x7F\x9D", "☺→←[0m⌂Ø"},
                    ConversionCase{"undefined_byte_as_question_mark", 857, 857, "A\xD5\x80", "A?Ç"},
                    ConversionCase{"double_byte_character", 932, 932, "\x82\xA0!", "あ!"},
                    ConversionCase{"double_byte_lead_at_the_end", 932, 932, "a\x82", "a?"},
                    ConversionCase{"double_byte_lead_before_ascii", 932, 932, "\x82\x41", "?A"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(CodePageText, PrintableAsciiPassesUnchanged) {
    std::string printable;
    for (int b = 0x20; b < 0x7F; ++b)
        printable += static_cast<char>(b);
    printable += '\t';
    for (std::int16_t code_page : {437, 850, 852, 864, 865, 932}) {
        UseTextCodePage(code_page, SCREEN_TEXT_UTF8_TERMINAL);
        EXPECT_EQ(shown(printable), printable) << "code page " << code_page;
    }
}

TEST_F(CodePageText, UpperHalfBecomesValidUtf8ThatConvertsBack) {
    std::string upper_half;
    for (int b = 0x80; b <= 0xFF; ++b)
        upper_half += static_cast<char>(b);
    for (std::int16_t code_page : {437, 850, 852, 860, 863, 865}) {
        ASSERT_EQ(UseTextCodePage(code_page, SCREEN_TEXT_UTF8_TERMINAL), code_page);
        std::string utf8 = shown(upper_half);
        EXPECT_GT(utf8.size(), upper_half.size()) << "code page " << code_page;
        EXPECT_EQ(testkit::utf8_to_code_page(utf8, code_page), upper_half)
            << "code page " << code_page;
    }
}

TEST_F(CodePageText, CopiesForAPipeAndHidesControlsAtAnotherTerminal) {
    EXPECT_EQ(UseTextCodePage(850, SCREEN_TEXT_AS_IS), 0);
    EXPECT_EQ(shown("M\x81ller \x9D\x01\x1B[6n"), "M\x81ller \x9D\x01\x1B[6n");
    EXPECT_EQ(UseTextCodePage(850, SCREEN_TEXT_PLAIN_TERMINAL), 0);
    EXPECT_EQ(shown("M\x81ller \x9D\xD8\x01\x1B[6n"), "M?ller ?\xD8??[6n");
}

TEST_F(CodePageText, TakesOnlyTheGivenLength) {
    UseTextCodePage(437, SCREEN_TEXT_UTF8_TERMINAL);
    const char field[] = {'\x81', '\x81', '\x81'}; // no terminator
    char out[16];
    ShowableText(field, 2, out, sizeof out);
    EXPECT_STREQ(out, "üü");
}

TEST_F(CodePageText, WidestFieldFitsConverted) {
    UseTextCodePage(437, SCREEN_TEXT_UTF8_TERMINAL);
    std::string path(128, '\xDB'); // a Path of 128 characters, 3 bytes each in UTF-8
    std::string blocks;
    for (int i = 0; i < 128; ++i)
        blocks += "█";
    char out[129 * UTF8_BYTES_PER_CHARACTER + 1];
    ShowableText(path.data(), path.size(), out, sizeof out);
    EXPECT_EQ(std::string(out), blocks);
}

TEST_F(CodePageText, ResultThatDoesNotFitIsShownPlain) {
    UseTextCodePage(437, SCREEN_TEXT_UTF8_TERMINAL);
    char out[7]; // room for the 6 bytes, not for the 7 of "Müller" and its zero
    ShowableText("M\x81ller", 6, out, sizeof out);
    EXPECT_STREQ(out, "M?ller");
}

TEST_F(CodePageText, LaterCodePageReplacesTheFormer) {
    UseTextCodePage(850, SCREEN_TEXT_UTF8_TERMINAL);
    EXPECT_EQ(shown("\x9D"), "Ø");
    UseTextCodePage(437, SCREEN_TEXT_UTF8_TERMINAL);
    EXPECT_EQ(shown("\x9D"), "¥");
}

// What CodePageTextToUtf8 makes of the bytes, and whether it met a byte
// the code page leaves undefined.
std::pair<std::string, bool> in_utf8(std::int16_t code_page, const std::string &bytes) {
    char out[200 * UTF8_BYTES_PER_BYTE_MAX + 1];
    bool undefined = false;
    long n = CodePageTextToUtf8(code_page, bytes.data(), bytes.size(), out, sizeof out, &undefined);
    EXPECT_GE(n, 0);
    return {std::string(out, n < 0 ? 0 : static_cast<std::size_t>(n)), undefined};
}

struct Utf8Case {
    const char *name;
    std::int16_t code_page;
    std::string bytes;
    std::string utf8;
    bool undefined;
    friend void PrintTo(const Utf8Case &c, std::ostream *os) { *os << c.name; }
};

class AlwaysUtf8 : public CodePageText, public testing::WithParamInterface<Utf8Case> {};

TEST_P(AlwaysUtf8, UndefinedBytesBecomeTheReplacementCharacter) {
    const Utf8Case &c = GetParam();
    // Whatever the report's conversion is set to.
    UseTextCodePage(852, SCREEN_TEXT_AS_IS);
    EXPECT_EQ(in_utf8(c.code_page, c.bytes), std::make_pair(c.utf8, c.undefined));
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, AlwaysUtf8,
    testing::Values(Utf8Case{"cp437_umlaut", 437, "M\x81ller", "Müller", false},
                    Utf8Case{"cp850_o_slash", 850, "\x9D", "Ø", false},
                    Utf8Case{"unknown_999_reads_as_437", 999, "\x9D", "¥", false},
                    Utf8Case{"ebcdic_reads_as_437", 37, "A\x9D", "A¥", false},
                    Utf8Case{"controls_pass_as_they_are", 437, "\x01\x1B[0m\x7F", "\x01\x1B[0m\x7F",
                             false},
                    Utf8Case{"empty", 437, "", "", false},
                    Utf8Case{"undefined_byte", 857, "A\xD5\x80", "A\uFFFDÇ", true},
                    Utf8Case{"double_byte_character", 932, "\x82\xA0!", "あ!", false},
                    Utf8Case{"double_byte_lead_at_the_end", 932, "a\x82", "a\uFFFD", true},
                    Utf8Case{"double_byte_lead_before_ascii", 932, "\x82\x41", "\uFFFDA", true}),
    [](const auto &p) { return std::string(p.param.name); });

// Byte by byte, the same characters as the report shows on a UTF-8
// terminal; where the report leaves a byte as it is (or shows "?"), U+FFFD.
TEST_F(CodePageText, AlwaysUtf8SameCharactersAsTheReport) {
    for (std::int16_t code_page : {437, 850, 852, 857, 860, 863, 865, 866, 874}) {
        ASSERT_EQ(UseTextCodePage(code_page, SCREEN_TEXT_UTF8_TERMINAL), code_page);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string report = shown(byte);
            if (report == "?") {
                // The report shows "?" for an undefined byte that a terminal
                // might take for a C1 control, and for a character that is one.
                const std::string utf8 = in_utf8(code_page, byte).first;
                EXPECT_TRUE(utf8 == "\uFFFD" || (utf8.size() == 2 && utf8[0] == '\xC2'))
                    << "code page " << code_page << ", byte " << b;
                continue;
            }
            const bool defined = report != byte;
            EXPECT_EQ(in_utf8(code_page, byte),
                      std::make_pair(defined ? report : std::string("\uFFFD"), !defined))
                << "code page " << code_page << ", byte " << b;
        }
    }
}

TEST_F(CodePageText, AlwaysUtf8FollowsTheCodePageAskedFor) {
    EXPECT_EQ(in_utf8(850, "\x9D").first, "Ø");
    EXPECT_EQ(in_utf8(437, "\x9D").first, "¥");
    EXPECT_EQ(in_utf8(850, "\x9D").first, "Ø");
}

TEST_F(CodePageText, AlwaysUtf8ResultThatDoesNotFit) {
    char out[8] = "unset"; // room for the 7 bytes, not for the 8 of "Müller" and its zero
    bool undefined = true;
    EXPECT_EQ(CodePageTextToUtf8(437, "M\x81ller", 7, out, sizeof out, &undefined), -1);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(undefined);
    char fits[9];
    EXPECT_EQ(CodePageTextToUtf8(437, "M\x81ller", 7, fits, sizeof fits, &undefined), 8);
    EXPECT_STREQ(fits, "Müller");
}

} // namespace
