// SPDX-License-Identifier: ISC
// The rows text takes on a terminal of a given size, as the terminal shows
// it: wrapped lines, a line of exactly the width, tabs, double-width and
// combining characters, bytes that are no character; whether a page's rows
// with text are all still on the screen; and the terminal's size.
#include "dosenv_screen_rows.h"
#include "posix/dosenv_posix.h"

#include "testkit/pty_pair.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <locale.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The counting takes the user's locale once, at its first use: a UTF-8 one
// for these tests, as at most terminals.
const bool in_utf8 = [] {
    setenv("LC_ALL", "C.UTF-8", 1);
    locale_t probe = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (probe == static_cast<locale_t>(nullptr))
        return false;
    freelocale(probe);
    return true;
}();

struct RowsCase {
    const char *name;
    int columns;
    std::string text;
    long row; // where the cursor ends
    int column;
    friend void PrintTo(const RowsCase &c, std::ostream *os) { *os << c.name; }
};

class Rows : public testing::TestWithParam<RowsCase> {};

TEST_P(Rows, AsTheTerminalShowsThem) {
    ASSERT_TRUE(in_utf8) << "no C.UTF-8 locale";
    const RowsCase &c = GetParam();
    DosenvScreenRows rows;
    dosenv_screen_rows_start(&rows, {c.columns, 25}, 0);
    dosenv_screen_rows_add(&rows, c.text.data(), c.text.size());
    EXPECT_EQ(rows.row, c.row);
    EXPECT_EQ(rows.column, c.column);
}

const std::string x80(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Text, Rows,
    testing::Values(RowsCase{"short_line", 80, "line 1\r\n", 1, 0},
                    RowsCase{"exactly_the_width_is_one_row", 80, x80 + "\r\n", 1, 0},
                    RowsCase{"exactly_the_width_waits_at_its_end", 80, x80, 0, 80},
                    RowsCase{"one_more_wraps", 80, x80 + "y\r\n", 2, 0},
                    RowsCase{"long_line_at_forty", 40, std::string(179, 'x'), 4, 19},
                    RowsCase{"line_feed_alone_returns_the_carriage", 80, "abc\ndef", 1, 3},
                    RowsCase{"tab_to_the_next_stop", 80, "ab\tc", 0, 9},
                    RowsCase{"tabs_stop_at_the_last_column", 20, "\t\t\t", 0, 19},
                    RowsCase{"text_after_tabs_at_the_end_wraps", 20, "\t\t\tabcdef", 1, 5},
                    RowsCase{"tab_on_a_full_row_stays", 20, std::string(20, 'x') + "\t", 0, 20},
                    RowsCase{"tabs_widen_a_line_past_eighty", 80, "\t\t\t\t\t\t\t\t\t0123456789", 1,
                             2},
                    RowsCase{"double_width_takes_two", 80, "\xe4\xb8\x80\xe4\xb8\x80", 0, 4},
                    RowsCase{"double_width_at_the_last_column_wraps", 20,
                             std::string(19, 'x') + "\xe4\xb8\x80", 1, 2},
                    RowsCase{"combining_mark_takes_none", 80, "e\xcc\x81", 0, 1},
                    RowsCase{"glyph_of_a_control_takes_one", 80, "\xe2\x98\xba", 0, 1},
                    RowsCase{"byte_that_is_no_character_takes_one", 80, "\xff\xfe", 0, 2},
                    RowsCase{"carriage_return_goes_back", 80, "abcdef\rxy", 0, 2}),
    [](const auto &p) { return std::string(p.param.name); });

DosenvScreenRows page(int columns, int rows, const std::string &text) {
    DosenvScreenRows counted;
    dosenv_screen_rows_start(&counted, {columns, rows}, 0);
    dosenv_screen_rows_add(&counted, text.data(), text.size());
    return counted;
}

std::string lines(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(ScreenRows, APageFitsWhileItsRowsWithTextAreOnTheScreen) {
    // Ten rows: a blank row, eight lines, a blank row and the prompt fit,
    // the first blank row scrolled away.
    DosenvScreenRows rows = page(40, 10, "\n" + lines(8) + "\nprompt");
    EXPECT_TRUE(dosenv_screen_rows_fit(&rows));
    EXPECT_FALSE(dosenv_screen_rows_fit_after(&rows, "\nmore")) << "the first line would go";

    // Blank rows above the text may scroll away.
    rows = page(40, 10, "\n\n\n" + lines(9) + "prompt");
    EXPECT_TRUE(dosenv_screen_rows_fit(&rows));

    // A row of blanks is no text either.
    rows = page(40, 3, "    \r\nab\r\ncd\r\nef");
    EXPECT_TRUE(dosenv_screen_rows_fit(&rows));

    // A wrapped line counts every row it wraps to: five here, the last one
    // filled exactly.
    rows = page(40, 10, "\n" + std::string(200, 'w') + "\r\n" + lines(3));
    EXPECT_EQ(rows.row, 9);
    EXPECT_TRUE(dosenv_screen_rows_fit(&rows));
    EXPECT_TRUE(dosenv_screen_rows_fit_after(&rows, "\nx"));
    EXPECT_FALSE(dosenv_screen_rows_fit_after(&rows, "\n\nx"));
}

TEST(ScreenRows, APageWithoutTextAlwaysFits) {
    DosenvScreenRows rows = page(80, 5, "\n\n\n\n\n\n\n\n");
    EXPECT_FALSE(dosenv_screen_rows_have_text(&rows));
    EXPECT_TRUE(dosenv_screen_rows_fit(&rows));
}

TEST(ScreenRows, AScreenfulLeavesNoRoom) {
    DosenvScreenRows rows = page(80, 25, "");
    dosenv_screen_rows_add_screenful(&rows);
    EXPECT_TRUE(dosenv_screen_rows_have_text(&rows));
    EXPECT_FALSE(dosenv_screen_rows_fit_after(&rows, "\nx"));
}

TEST(ScreenRows, APageStartsWhereTheCursorIs) {
    DosenvScreenRows rows;
    dosenv_screen_rows_start(&rows, {40, 10}, 35);
    dosenv_screen_rows_add_text(&rows, "abcdef");
    EXPECT_EQ(rows.row, 1) << "the row was nearly full";
    dosenv_screen_rows_start(&rows, {40, 10}, 300);
    EXPECT_EQ(rows.column, 40) << "cut to the width";
}

TEST(ScreenSize, FromTheTerminalElse80x25) {
    int master = -1, slave = -1;
    ASSERT_TRUE(testkit::open_pty_pair(&master, &slave));
    winsize ws{};
    ws.ws_col = 40;
    ws.ws_row = 10;
    ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
    DosenvScreenSize size = dosenv_screen_size_of(slave);
    EXPECT_EQ(size.columns, 40);
    EXPECT_EQ(size.rows, 10);

    ws.ws_col = 0;
    ws.ws_row = 0;
    ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
    size = dosenv_screen_size_of(slave);
    EXPECT_EQ(size.columns, 80) << "no size set";
    EXPECT_EQ(size.rows, 25);
    close(slave);
    close(master);

    int file = open("/proc/self/cmdline", O_RDONLY);
    size = dosenv_screen_size_of(file);
    EXPECT_EQ(size.columns, 80) << "not a terminal";
    EXPECT_EQ(size.rows, 25);
    close(file);
}

} // namespace
