// SPDX-License-Identifier: ISC
// The hostile name does drive the real terminals when it is written to
// them raw, in both locales: so a test that finds a terminal undriven after
// a program showed the name has seen the program's doing. And a harmless
// text leaves them as they were.
#include "testkit/tty/hostile_names.h"

#include "testkit/scratch_dir.h"
#include "testkit/tty/terminal_program.h"
#include "testkit/tty/xterm_terminal.h"

#include <gtest/gtest.h>

namespace {

using testkit::RealTerminal;

struct TerminalCase {
    const char *name;
    RealTerminal terminal;
    std::vector<std::string> locale;
    friend void PrintTo(const TerminalCase &c, std::ostream *os) { *os << c.name; }
};

class HostileName : public testing::TestWithParam<TerminalCase> {
  protected:
    void SetUp() override {
        if (GetParam().terminal == RealTerminal::xterm && !testkit::XtermTerminal::available())
            GTEST_SKIP() << "needs Xvfb, xterm and xdotool";
    }
    testkit::Aftermath printed(const std::string &text) {
        return testkit::run_at_real_terminal(GetParam().terminal,
                                             "printf '%s' " + testkit::shell_quote(text),
                                             GetParam().locale, dir.path());
    }
    testkit::ScratchDir dir;
};

TEST_P(HostileName, WrittenRawDrivesTheTerminal) {
    auto after = printed(testkit::hostile_name);
    EXPECT_NE(testkit::how_driven(after), "") << "title \"" << after.title << "\"";
}

TEST_P(HostileName, ItsShownFormsDoNot) {
    auto after = printed(GetParam().locale == testkit::utf8_locale ? testkit::hostile_name_utf8
                                                                   : testkit::hostile_name_plain);
    EXPECT_EQ(testkit::how_driven(after), "");
}

// An xterm in its 8-bit mode obeys the C1 controls alone, raw or after
// UTF-8's lead byte, which it shows as a letter there.
TEST(HostileNameInAnEightBitXterm, ItsC1FormsAloneDriveIt) {
    if (!testkit::XtermTerminal::available())
        GTEST_SKIP() << "needs Xvfb, xterm and xdotool";
    testkit::ScratchDir dir;
    for (const std::string c1 : {"\x9D"
                                 "2;T2\x9C\x9B"
                                 "6n",
                                 "\xC2\x9D"
                                 "2;T3\xC2\x9C\xC2\x9B"
                                 "6n"}) {
        auto after = testkit::run_at_real_terminal(RealTerminal::xterm,
                                                   "printf '%s' " + testkit::shell_quote(c1),
                                                   testkit::c_locale, dir.path());
        EXPECT_NE(after.title.find('T'), std::string::npos) << after.title;
        EXPECT_NE(after.typed, "") << "no answer to the request for the cursor's position";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, HostileName,
    testing::Values(TerminalCase{"tmux_utf8", RealTerminal::tmux, testkit::utf8_locale},
                    TerminalCase{"tmux_c", RealTerminal::tmux, testkit::c_locale},
                    TerminalCase{"xterm_utf8", RealTerminal::xterm, testkit::utf8_locale},
                    TerminalCase{"xterm_8_bit", RealTerminal::xterm, testkit::c_locale}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
