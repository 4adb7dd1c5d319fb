// SPDX-License-Identifier: ISC
// The console as the layer uses it, in a real console (console-run gives
// the test program one): text shown as a terminal shows it, the prompt row,
// the cleared screen, the keys and the mouse from input records, the drop
// after a wait, and the console's modes put back as they were found.
//
// Each test writes to a screen buffer of its own, 80x25 unless it says
// otherwise, made standard output for the layer's calls; input records are
// written into the console's input.
#include "dosenv_console.h"
#include "dosenv_keys.h"
#include "dosenv_prompt.h"
#include "dosenv_screen_rows.h"
#include "win/dosenv_console_input.h"
#include "win/dosenv_console_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Asks for the size first, with no buffer, then converts into a string of exactly that many bytes.
// The length is passed explicitly, so no terminator is counted. The empty string returns early
// because WideCharToMultiByte treats a length of 0 as an error.
std::string utf8(const std::wstring &wide) {
    if (wide.empty())
        return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// CONIN$ names the console itself, even when standard input is redirected. Write access is needed
// as well as read: flushing the input and writing records into it both require it. The caller
// closes the handle.
HANDLE console_input() {
    return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Gives each test an emptied console input and a fresh screen buffer, both set as the standard
// handles, since the layer's calls look those up. An ASSERT in a helper returns only from that
// helper; the test itself goes on.
class Console : public testing::Test {
  protected:
    void SetUp() override {
        input_ = console_input();
        ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console: run through console-run";
        FlushConsoleInputBuffer(input_);
        // Read before anything takes the console, so that tests can compare the mode left behind
        // with this one.
        ASSERT_TRUE(GetConsoleMode(input_, &input_mode_before_));
        saved_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
        saved_input_ = GetStdHandle(STD_INPUT_HANDLE);
        SetStdHandle(STD_INPUT_HANDLE, input_);
        use_screen(80, 25, 0);
        // The carried bytes and the "after a CR" flag are globals of the output code and outlast a
        // test. A new buffer may get the handle value of a closed one, and the CR flag is not tied
        // to a handle at all, so both are cleared here.
        dosenv_console_output_forget();
    }

    void TearDown() override {
        // Detached first, while input_ is still open: putting the saved mode back needs a live
        // handle. The standard handles are likewise restored before the ones they replaced are
        // closed.
        dosenv_console_detach();
        SetStdHandle(STD_OUTPUT_HANDLE, saved_output_);
        SetStdHandle(STD_INPUT_HANDLE, saved_input_);
        if (screen_ != nullptr)
            CloseHandle(screen_);
        FlushConsoleInputBuffer(input_);
        CloseHandle(input_);
    }

    // A new screen buffer of this size, its window rows high from top.
    void use_screen(SHORT columns, SHORT buffer_rows, SHORT top, SHORT window_rows = 25) {
        if (screen_ != nullptr)
            CloseHandle(screen_);
        screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            CONSOLE_TEXTMODE_BUFFER, nullptr);
        ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
        // Windows refuses a buffer smaller than its window and a window larger than its buffer.
        // Shrinking the window to one cell first lets the buffer take any size, and then the
        // window grows to its own. With (80, 60, 20) the window covers rows 20 to 20 + 25 - 1 =
        // 44.
        SMALL_RECT small = {0, 0, 0, 0};
        ASSERT_TRUE(SetConsoleWindowInfo(screen_, TRUE, &small));
        ASSERT_TRUE(SetConsoleScreenBufferSize(screen_, {columns, buffer_rows}));
        SMALL_RECT window = {0, top, static_cast<SHORT>(columns - 1),
                             static_cast<SHORT>(top + window_rows - 1)};
        ASSERT_TRUE(SetConsoleWindowInfo(screen_, TRUE, &window));
        ASSERT_TRUE(SetConsoleCursorPosition(screen_, {0, top}));
        SetStdHandle(STD_OUTPUT_HANDLE, screen_);
    }

    void write(const std::string &text) {
        ASSERT_TRUE(dosenv_console_output_write(screen_, text.data(), text.size()));
    }

    // Reads the row back from the screen buffer, y counted from the buffer's top and not the
    // window's. Trailing spaces are dropped, so a row of blanks and a row never written both come
    // back as "".
    std::string row(SHORT y) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen_, &info);
        std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen_, cells.data(), info.dwSize.X, {0, y}, &read);
        cells.resize(read);
        while (!cells.empty() && cells.back() == L' ')
            cells.pop_back();
        return utf8(cells);
    }

    std::vector<std::string> rows(SHORT from, SHORT count) {
        std::vector<std::string> out;
        for (SHORT y = from; y < from + count; ++y)
            out.push_back(row(y));
        return out;
    }

    // The low four bits are the text's colour, the next four the background's: 0x1E is colour 14
    // on 1.
    WORD colours_at(SHORT x, SHORT y) {
        WORD colours = 0;
        DWORD read = 0;
        ReadConsoleOutputAttribute(screen_, &colours, 1, {x, y}, &read);
        return colours;
    }

    std::pair<int, int> cursor() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen_, &info);
        return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
    }

    // Queues the records as if they came from the keyboard and mouse. Also called from the typist
    // threads, while the test's own thread waits in the layer.
    void type(const std::vector<INPUT_RECORD> &records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }

    HANDLE input_ = nullptr;
    HANDLE screen_ = nullptr;
    HANDLE saved_output_ = nullptr;
    HANDLE saved_input_ = nullptr;
    DWORD input_mode_before_ = 0;
};

// The control key state stays 0, so a record with a character yields that character and one
// without yields its scan code times 256.
INPUT_RECORD key(WORD virtual_key, WORD scan, wchar_t character, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.wVirtualScanCode = scan;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
}

// Every letter carries the same scan code, 0x1E. That does no harm: without Alt, dosenv_record_key
// returns the character and does not look at the scan code.
INPUT_RECORD letter(wchar_t c, bool down = true) {
    return key(static_cast<WORD>(towupper(c)), 0x1E, c, down);
}

// buttons is the state after the event, not the change, so a release is a click with 0. Cells are
// 0-based and counted from the buffer's corner.
INPUT_RECORD click(SHORT x, SHORT y, DWORD buttons) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = {x, y};
    record.Event.MouseEvent.dwButtonState = buttons;
    return record;
}

// --- text shown --------------------------------------------------------------

struct ShownCase {
    // Becomes part of the gtest name, so letters, digits and underscores only.
    const char *name;
    // Each string is a separate write, which tests what is carried from one to the next.
    std::vector<std::string> writes;
    std::vector<std::string> rows; // the screen's first rows
    // Column and row, 0-based, after the last write.
    std::pair<int, int> cursor;
    friend void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }
};

// As wide as the screen that SetUp makes. It must stay above shown_cases, whose initializer copies
// it.
const std::string full_row(80, '8');

// For the tab, 76 letters leave the cursor at column 76; the next stop, (76 / 8 + 1) * 8 = 80, is
// cut to the last column, 79, so three blanks precede the Z. In "b\xE2\x98x" the two bytes of the
// broken character make one replacement and the x survives. C2 9B is a single control character
// and shows as one "?". Some literals are split because a hex escape swallows every hex digit
// after it: "\x07c" would be one escape.
const ShownCase shown_cases[] = {
    {"characters_of_every_code_page",
     {"\xC3\xA9\xE2\x98\xBA\xCE\xA9\xE2\x94\x80\xE2\x96\x88\n"},
     {"\xC3\xA9\xE2\x98\xBA\xCE\xA9\xE2\x94\x80\xE2\x96\x88", ""},
     {0, 1}},
    {"a_line_feed_starts_the_next_row_at_its_start", {"ab\ncd"}, {"ab", "cd"}, {2, 1}},
    {"cr_lf_is_one_line_end", {"ab\r\ncd\r", "\nef"}, {"ab", "cd", "ef"}, {2, 2}},
    {"a_full_row_and_its_line_end_take_one_row", {full_row + "\nx"}, {full_row, "x"}, {1, 1}},
    {"a_full_row_wraps_at_the_next_character", {full_row, "x"}, {full_row, "x"}, {1, 1}},
    {"a_tab_stops_at_the_last_column",
     {std::string(76, 't') + "\tZ\n"},
     {std::string(76, 't') + "   Z", ""},
     {0, 1}},
    {"controls_show_as_question_marks",
     {"a\x1b[2Jb\x07"
      "c\xC2\x9B"
      "1m\x7f"},
     {"a?[2Jb?c?1m?"},
     {12, 0}},
    {"bytes_that_are_no_utf8_show_as_replacements",
     {"a\xFF"
      "b\xE2\x98x"},
     {"a\xEF\xBF\xBD"
      "b\xEF\xBF\xBDx"},
     {5, 0}},
    {"a_character_cut_between_two_writes",
     {"\xE2\x98", "\xBA!", "\xCE", "\xA9"},
     {"\xE2\x98\xBA!\xCE\xA9"},
     {3, 0}},
};

class Shown : public Console, public testing::WithParamInterface<ShownCase> {};

TEST_P(Shown, AsATerminalShowsIt) {
    const ShownCase &c = GetParam();
    for (const std::string &text : c.writes)
        write(text);
    // Only the rows listed are compared; a case that ends in "" also checks that nothing spilled
    // into the next row.
    EXPECT_EQ(rows(0, static_cast<SHORT>(c.rows.size())), c.rows);
    EXPECT_EQ(cursor(), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(Text, Shown, testing::ValuesIn(shown_cases),
                         [](const testing::TestParamInfo<ShownCase> &p) { return p.param.name; });

TEST_F(Console, AFullLastRowScrollsTheScreenOnceForItsLineEnd) {
    std::string page;
    for (int i = 1; i <= 24; ++i)
        page += "line " + std::to_string(i) + "\n";
    write(page + full_row + "\nx");
    std::vector<std::string> expected = {"line 2", "line 3"};
    EXPECT_EQ(rows(0, 2), expected);
    EXPECT_EQ(row(23), full_row);
    EXPECT_EQ(row(24), "x");
}

TEST_F(Console, AWriteLeavesTheConsolesOutputModeAsItFoundIt) {
    // Neither mode has DISABLE_NEWLINE_AUTO_RETURN, so each write really has to change the mode
    // and put it back. With all the wanted flags already on, the write would leave the mode alone
    // and the test would show nothing.
    for (DWORD mode : {DWORD{ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT},
                       DWORD{ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                             ENABLE_VIRTUAL_TERMINAL_PROCESSING}}) {
        ASSERT_TRUE(SetConsoleMode(screen_, mode));
        write("text\n");
        DWORD after = 0;
        ASSERT_TRUE(GetConsoleMode(screen_, &after));
        EXPECT_EQ(after, mode);
    }
}

// --- the screen: its size, clearing it, the prompt row ------------------------

TEST_F(Console, TheScreenIsTheWindowAndTheClearedScreenItsRowsAlone) {
    // A buffer taller than its window, so that a size taken from the buffer (60 rows) would differ
    // from the window's 25.
    use_screen(80, 60, 20);
    EXPECT_EQ(dosenv_screen_size(DOSENV_STANDARD_OUTPUT).columns, 80);
    EXPECT_EQ(dosenv_screen_size(DOSENV_STANDARD_OUTPUT).rows, 25);
    ASSERT_TRUE(SetConsoleCursorPosition(screen_, {0, 0}));
    std::string text;
    // The last row gets no line feed: one there would scroll the buffer, and "row N" would no
    // longer stand at row N.
    for (int i = 0; i < 60; ++i)
        text += "row " + std::to_string(i) + (i < 59 ? "\n" : "");
    write(text);
    // The window follows the cursor as the text is written, so it is set back to rows 20 to 44.
    SMALL_RECT window = {0, 20, 79, 44};
    ASSERT_TRUE(SetConsoleWindowInfo(screen_, TRUE, &window));
    // Set after the text is written, so that finding it at (5, 30) proves that the clearing
    // coloured the cells too.
    ASSERT_TRUE(SetConsoleTextAttribute(screen_, 0x1E)); // yellow on blue
    dosenv_console_clear_screen();
    EXPECT_EQ(row(19), "row 19") << "above the window: kept";
    for (SHORT y = 20; y <= 44; ++y)
        EXPECT_EQ(row(y), "") << "row " << y;
    EXPECT_EQ(row(45), "row 45") << "below the window: kept";
    EXPECT_EQ(colours_at(5, 30), 0x1E);
    EXPECT_EQ(cursor(), std::make_pair(0, 20));
}

TEST_F(Console, ThePromptIsShownInReverseVideoAndErasedWithoutATrace) {
    ASSERT_TRUE(dosenv_prompt_available());
    // Reverse video swaps the two halves of the attribute: 0x07 becomes 0x70. The prompt's ten
    // characters take cells 0 to 9, and cell 10 keeps 0x07.
    ASSERT_TRUE(SetConsoleTextAttribute(screen_, 0x07));
    write("a page\nits end");
    dosenv_prompt_show("-- more --", 80);
    EXPECT_EQ(row(2), "-- more --");
    EXPECT_EQ(colours_at(0, 2), 0x70);
    EXPECT_EQ(colours_at(9, 2), 0x70);
    EXPECT_EQ(colours_at(10, 2), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(10, 2));
    dosenv_prompt_erase();
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(colours_at(0, 2), 0x07);
    EXPECT_EQ(cursor(), std::make_pair(0, 2));
    // "its end" stopped at column 7 of the row above the prompt, so the text written next joins on
    // there.
    dosenv_prompt_return_above(7);
    EXPECT_EQ(cursor(), std::make_pair(7, 1));
    write(" goes on");
    EXPECT_EQ(row(1), "its end goes on");

    dosenv_prompt_show(std::string(100, 'p').c_str(), 80);
    EXPECT_EQ(row(2), std::string(79, 'p')) << "cut to one column short of the row";
    EXPECT_EQ(row(3), "");
    dosenv_prompt_erase();
}

// --- keys and the mouse --------------------------------------------------------

TEST_F(Console, KeysAndClicksComeFromTheRecordsInTheirQueues) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    ASSERT_TRUE(dosenv_console_has_keyboard());
    // Seven records, but three keys and two mouse reports: the released letter and the Shift alone
    // make nothing. The click stands before the q in the input, yet the keys can all be taken
    // first because the two kinds wait in separate queues.
    type({letter(L'a'), letter(L'a', false), key(VK_SHIFT, 0x2A, 0), key(VK_F1, 0x3B, 0),
          click(10, 3, FROM_LEFT_1ST_BUTTON_PRESSED), click(10, 3, 0), letter(L'q')});
    dosenv_console_pump();
    ASSERT_EQ(dosenv_console_keys_waiting(), 3);
    EXPECT_EQ(dosenv_console_take_key(), 'a');
    EXPECT_EQ(dosenv_console_take_key(), DOSENV_KEY_F1);
    EXPECT_EQ(dosenv_console_take_key(), 'q');
    DosenvMouseReport report{};
    ASSERT_TRUE(dosenv_console_take_mouse(&report));
    EXPECT_EQ(report.action, DOSENV_MOUSE_PRESS);
    EXPECT_EQ(report.button, DOSENV_MOUSE_LEFT);
    // The window starts at the buffer's corner, so cell (10, 3) is reported 1-based as column 11,
    // row 4.
    EXPECT_EQ(report.column, 11);
    EXPECT_EQ(report.row, 4);
    ASSERT_TRUE(dosenv_console_take_mouse(&report));
    EXPECT_EQ(report.action, DOSENV_MOUSE_RELEASE);
    EXPECT_FALSE(dosenv_console_take_mouse(&report));
}

TEST_F(Console, TheKeyQueueHoldsFifteenKeysAsTheKeyboardBufferDid) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    std::vector<INPUT_RECORD> keys;
    keys.reserve(20);
    for (int i = 0; i < 20; ++i)
        keys.push_back(letter(static_cast<wchar_t>(L'a' + i)));
    type(keys);
    dosenv_console_pump();
    // Twenty keys, a to t, were typed. That the first one taken is "a" shows that a full queue
    // does not push out its oldest key.
    EXPECT_EQ(dosenv_console_keys_waiting(), 15);
    EXPECT_EQ(dosenv_console_take_key(), 'a');
}

TEST_F(Console, AWaitEndsWhenARecordComes) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    auto start = Clock::now();
    // The pause lets read_key start waiting on an empty input, so that the record's arrival is
    // what ends the wait. The thread uses the fixture and must be joined before the test returns.
    std::thread typist([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        type({letter(L'k')});
    });
    EXPECT_EQ(dosenv_console_read_key(), 'k');
    typist.join();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(Console, TheModeIsTheProgramsWhileTakenAndAsFoundAfter) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u) << std::hex << mode;
    EXPECT_NE(mode & ENABLE_PROCESSED_INPUT, 0u) << "Ctrl-C stays the console's";
    EXPECT_EQ(mode & ENABLE_MOUSE_INPUT, 0u);
    ASSERT_TRUE(dosenv_console_mouse_supported());
    dosenv_console_mouse_reporting(true);
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_NE(mode & ENABLE_MOUSE_INPUT, 0u);
    EXPECT_EQ(mode & ENABLE_QUICK_EDIT_MODE, 0u) << "a click is the program's, no selection";
    // Windows heeds the quick edit bit only when this flag is set with it; clearing that bit alone
    // would change nothing.
    EXPECT_NE(mode & ENABLE_EXTENDED_FLAGS, 0u);
    dosenv_console_restore();
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    // The whole mode is compared, so a single bit left over from the program's mode fails the
    // test.
    EXPECT_EQ(mode, input_mode_before_);
}

// --- the drop after a wait ------------------------------------------------------

TEST_F(Console, TheDropEndsOnceTheConsoleIsQuietAndKeepsWhatComesAfter) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    type({letter(L'a'), letter(L'b'), letter(L'c')});
    auto start = Clock::now();
    dosenv_console_drop_input();
    auto took = Clock::now() - start;
    // The drop has to see a full quiet period before it ends; the 10 ms allow for the clock's
    // coarseness. The upper bound adds a second for a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(DOSENV_QUIET_MS - 10));
    EXPECT_LT(took, std::chrono::milliseconds(DOSENV_DROP_LIMIT_MS + 1000));
    // Moves anything still in the console into the key queue. Without it, a count of 0 could
    // merely mean that the keys had not been read yet.
    dosenv_console_pump();
    EXPECT_EQ(dosenv_console_keys_waiting(), 0);
    type({letter(L'n')});
    EXPECT_EQ(dosenv_console_read_key(), 'n');
}

TEST_F(Console, TheDropEndsAtItsLimitWhateverKeepsComing) {
    ASSERT_TRUE(dosenv_console_attach(input_));
    std::atomic<bool> stop{false};
    std::thread typist([this, &stop] {
        // The typist stops by itself after 20 seconds. If the drop ignored its limit, the input
        // would then fall quiet, and the test could fail on its time instead of hanging.
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (!stop && Clock::now() < end) {
            type({letter(L'k')});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Lets keys start arriving, so that the drop does not begin on a quiet console.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = Clock::now();
    dosenv_console_drop_input();
    auto took = Clock::now() - start;
    stop = true;
    typist.join();
    EXPECT_GE(took, std::chrono::milliseconds(DOSENV_DROP_LIMIT_MS - 10));
    EXPECT_LT(took, std::chrono::milliseconds(DOSENV_DROP_LIMIT_MS + 1000));
}

// --- a pager's wait on standard input ---------------------------------------------

TEST_F(Console, APagersWaitTakesOneKeystrokeFromTheConsole) {
    // A whole keystroke, Shift held around a Q. Nothing is attached here: the wait finds the
    // console through standard input, which SetUp pointed at it.
    type(
        {key(VK_SHIFT, 0x2A, 0), letter(L'Q'), letter(L'Q', false), key(VK_SHIFT, 0x2A, 0, false)});
    DosenvInputEvent event{};
    ASSERT_TRUE(dosenv_key_wait_on_standard_input(&event));
    EXPECT_EQ(event.kind, DOSENV_EVENT_KEY);
    EXPECT_EQ(event.key, 'Q');
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode, input_mode_before_) << "the mode is left after the wait";
}

TEST_F(Console, APagersWaitOnAFileTakesOneByte) {
    wchar_t dir[MAX_PATH];
    wchar_t name[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, dir), 0u);
    ASSERT_NE(GetTempFileNameW(dir, L"key", 0, name), 0u);
    // GetTempFileNameW has already created the file, hence CREATE_ALWAYS to open over it. Closing
    // the handle deletes it, also when an assertion ends the test early and the process exits.
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "xy", 2, &written, nullptr));
    // The write left the position at 2; the waits are to start at the "x".
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    SetStdHandle(STD_INPUT_HANDLE, file);
    DosenvInputEvent event{};
    EXPECT_FALSE(dosenv_key_wait_on_standard_input(&event));
    // The file's position shows that exactly one byte was taken and none read ahead; the "y" is
    // left for the next read. The call still returns false, as a file gives no key event.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 1u);
    EXPECT_FALSE(dosenv_key_wait_on_standard_input(&event));
    EXPECT_FALSE(dosenv_key_wait_on_standard_input(&event)) << "at its end";
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 2u);
    // Standard input goes back to the console before the file is closed, so that it does not name
    // a closed handle when TearDown detaches.
    SetStdHandle(STD_INPUT_HANDLE, input_);
    CloseHandle(file);
}

} // namespace
