// SPDX-License-Identifier: ISC
// Names in messages: what a UTF-8 terminal, a terminal of another character
// set and a pipe get, byte for byte, for escape sequences, C1 controls raw
// and in UTF-8, broken sequences and the letters of other scripts; that a
// name that does not fit is cut between characters; and that the stream a
// message goes to decides.
#include "dosenv_shown_name.h"

#include "testkit/pty_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

struct NameCase {
    const char *name;
    std::string bytes;
    std::string utf8;  // shown at a terminal in a UTF-8 locale
    std::string plain; // shown at a terminal in any other locale
    friend void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }
};

std::string shown(const std::string &name, ScreenTextMode mode, std::size_t size = 0) {
    std::string out(size != 0 ? size : name.size() + 1, 'x');
    std::size_t n = dosenv_name_shown(name.c_str(), mode, out.data(), out.size(), nullptr);
    EXPECT_EQ(out[n], '\0');
    out.resize(n);
    return out;
}

class ShownName : public testing::TestWithParam<NameCase> {};

TEST_P(ShownName, AtATerminalEachControlIsOneQuestionMarkAndInAPipeNothingChanges) {
    const NameCase &c = GetParam();
    EXPECT_EQ(shown(c.bytes, SCREEN_TEXT_UTF8_TERMINAL), c.utf8);
    EXPECT_EQ(shown(c.bytes, SCREEN_TEXT_PLAIN_TERMINAL), c.plain);
    EXPECT_EQ(shown(c.bytes, SCREEN_TEXT_AS_IS), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownName,
    testing::Values(
        NameCase{"plain_name", "report.err", "report.err", "report.err"},
        NameCase{"title_by_escape", "\x1B]2;PWNED\x1B\\", "?]2;PWNED?\\", "?]2;PWNED?\\"},
        NameCase{"status_report_by_c1_csi",
                 "n\x9B"
                 "6n",
                 "n?6n", "n?6n"},
        NameCase{"title_by_c1_osc_and_st",
                 "\x9D"
                 "2;x\x9C",
                 "?2;x?", "?2;x?"},
        NameCase{"utf8_c1_csi",
                 "n\xC2\x9B"
                 "6n",
                 "n?6n", "n\xC2?6n"},
        NameCase{"tab_cr_lf_and_del", "a\tb\rc\nd\x7F", "a?b?c?d?", "a?b?c?d?"},
        // In an 8-bit set, UTF-8's bytes 0x80 to 0x9F are C1 controls.
        NameCase{"cyrillic", "отчёт.err", "отчёт.err", "\xD0\xBE\xD1?\xD1?\xD1?\xD1?.err"},
        NameCase{"cjk", "報告.err", "報告.err", "\xE5\xA0\xB1\xE5??.err"},
        NameCase{"accented", "Müller-Lüdenscheidt.prs", "Müller-Lüdenscheidt.prs",
                 "Müller-Lüdenscheidt.prs"},
        NameCase{"nbsp_is_a_character",
                 "a\xC2\xA0"
                 "b",
                 "a\xC2\xA0"
                 "b",
                 "a\xC2\xA0"
                 "b"},
        // Each byte that is no part of a valid sequence is a "?" of its own.
        NameCase{"latin1_byte", "caf\xE9", "caf?", "caf\xE9"},
        NameCase{"cut_sequence", "a\xE2\x82", "a??", "a\xE2?"},
        NameCase{"overlong_escape", "\xC1\x9B", "??", "\xC1?"},
        NameCase{"surrogate", "\xED\xA0\x80", "???", "\xED\xA0?"},
        NameCase{"stray_continuation_bytes", "\x80\xBF", "??", "?\xBF"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(ShownNameFit, IsCutBetweenCharactersAndSaysSo) {
    bool cut = false;
    char out[6];
    // "aé" and the start of "報" fit in 5 bytes; the character is not split.
    EXPECT_EQ(dosenv_name_shown("a\xC3\xA9報", SCREEN_TEXT_UTF8_TERMINAL, out, sizeof out, &cut),
              3u);
    EXPECT_STREQ(out, "a\xC3\xA9");
    EXPECT_TRUE(cut);
    EXPECT_EQ(dosenv_name_shown("a\x1B", SCREEN_TEXT_UTF8_TERMINAL, out, sizeof out, &cut), 2u);
    EXPECT_STREQ(out, "a?");
    EXPECT_FALSE(cut);
    EXPECT_EQ(dosenv_name_shown("a", SCREEN_TEXT_UTF8_TERMINAL, out, 0, &cut), 0u);
    EXPECT_TRUE(cut) << "no room at all";
}

// The stream a message goes to decides: a terminal, in the locale's
// character set, or no terminal.
class ShownNameOnStream : public testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::open_pty_pair(&master_, &slave_))
            GTEST_SKIP() << "no pseudo-terminal to be had";
        terminal_ = fdopen(slave_, "w");
        ASSERT_NE(terminal_, nullptr);
        ASSERT_EQ(pipe(pipe_), 0);
        pipe_stream_ = fdopen(pipe_[1], "w");
        ASSERT_NE(pipe_stream_, nullptr);
        const char *all = std::getenv("LC_ALL");
        saved_lc_all_ = all != nullptr ? all : "";
        had_lc_all_ = all != nullptr;
    }
    void TearDown() override {
        if (had_lc_all_)
            setenv("LC_ALL", saved_lc_all_.c_str(), 1);
        else
            unsetenv("LC_ALL");
        if (terminal_ != nullptr)
            std::fclose(terminal_);
        if (pipe_stream_ != nullptr)
            std::fclose(pipe_stream_);
        if (master_ >= 0)
            close(master_);
        if (pipe_[0] >= 0)
            close(pipe_[0]);
    }
    int master_ = -1, slave_ = -1;
    int pipe_[2] = {-1, -1};
    std::FILE *terminal_ = nullptr;
    std::FILE *pipe_stream_ = nullptr;
    std::string saved_lc_all_;
    bool had_lc_all_ = false;
};

TEST_F(ShownNameOnStream, ATerminalInItsLocaleOrAPipeAsItIs) {
    const char *name = "\x1B[6n\xC2\x9B\x9B\xD0\xB4";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_STREQ(dosenv_shown_name(name, terminal_), "?[6n??д");
    setenv("LC_ALL", "C", 1);
    EXPECT_STREQ(dosenv_shown_name(name, terminal_), "?[6n\xC2??\xD0\xB4")
        << "0xC2 is a letter, 0x9B a C1 control, in an 8-bit set";
    EXPECT_EQ(dosenv_shown_name(name, pipe_stream_), name) << "the name itself";
}

TEST_F(ShownNameOnStream, TwoNamesOfOneMessageBothStand) {
    setenv("LC_ALL", "C.UTF-8", 1);
    const char *first = dosenv_shown_name("in\x1B", terminal_);
    const char *second = dosenv_shown_name("out\x07", terminal_);
    EXPECT_STREQ(first, "in?");
    EXPECT_STREQ(second, "out?");
}

TEST_F(ShownNameOnStream, ANameLongerThanItsRoomEndsInDots) {
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string name(DOSENV_SHOWN_NAME_SIZE * 2, 'n');
    std::string out = dosenv_shown_name(name.c_str(), terminal_);
    EXPECT_EQ(out.size(), DOSENV_SHOWN_NAME_SIZE - 1);
    EXPECT_EQ(out.substr(out.size() - 4), "n...");
    EXPECT_EQ(dosenv_shown_name(name.c_str(), pipe_stream_), name) << "a pipe gets it whole";
}

} // namespace
