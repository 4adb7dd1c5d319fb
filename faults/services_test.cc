// SPDX-License-Identifier: ISC
// The service routines as FAULTS' callers see them: DOS error codes from the
// file routines, PC key values and the one pushed-back key from a real
// pseudo-terminal, the mouse button mask from the reports a terminal sends,
// and the terminal given back as it was.
#include "dosenv_console.h"
#include "fil.h"
#include "key.h"
#include "msmouse.h"
#include "posix/dosenv_posix.h"
#include "str.h"

#include "testkit/key_wait.h"
#include "testkit/pty_pair.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// ---- file routines

// The open itself, with all its codes, is the platform layer's
// (dosenv_files_test.cc); here, that FAULTS' routine hands its answers on.
TEST(FilOpen, HandleOrDosError) {
    testkit::ScratchDir dir;
    dir.write("DOS/INIT.ERR", "from a DOS disk");
    // The file on disk is INIT.ERR and the name asked for is init.err, so on a file system that
    // tells case apart a handle comes back only when the lookup ignores case.
    int16_t h = fil_open(dir.at("DOS/init.err").c_str(), FIL_READ_DENY_NONE);
    EXPECT_GE(h, 0);
    EXPECT_EQ(fil_close(h), 0);
    EXPECT_EQ(fil_open(dir.at("nope.txt").c_str(), 0x40), FIL_FILE_NOT_FOUND);
    EXPECT_EQ(fil_open_failure(), ENOENT);
    EXPECT_EQ(fil_open(dir.at("nodir/data.txt").c_str(), 0x40), FIL_PATH_NOT_FOUND);
    // A folder gives the plain DOS answer "access denied", while fil_open_failure keeps the finer
    // reason, EISDIR.
    EXPECT_EQ(fil_open(dir.at("DOS").c_str(), 0x40), FIL_ACCESS_DENIED);
    EXPECT_EQ(fil_open_failure(), EISDIR);
}

TEST(FilReadClose, CountsEndOfFileAndBadHandles) {
    testkit::ScratchDir dir;
    std::string path = dir.write("data.txt", "0123456789");
    int16_t h = fil_open(path.c_str(), 0x40);
    ASSERT_GE(h, 0);
    char buf[32] = {};
    // The handle keeps its place between reads: 4 of the 10 bytes are taken here, so the next read
    // finds 6 and the one after it none.
    EXPECT_EQ(fil_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(fil_read(h, buf, 30), 6) << "more asked than remained";
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(fil_read(h, buf, 30), 0) << "at the end";
    EXPECT_EQ(fil_close(h), 0);
    // The number in h is stale now. Nothing is opened between the close and these two calls, since
    // a new file could be given the same number and make it valid again.
    EXPECT_EQ(fil_read(h, buf, 1), FIL_INVALID_HANDLE);
    EXPECT_EQ(fil_close(h), FIL_INVALID_HANDLE);
    EXPECT_EQ(fil_read(-1, buf, 1), FIL_INVALID_HANDLE);
    EXPECT_EQ(fil_close(-1), FIL_INVALID_HANDLE);

    // A folder opened with plain open() is a valid descriptor whose read fails, which reaches the
    // failing read itself and not the check for a bad handle.
    int16_t d = static_cast<int16_t>(open(dir.path().c_str(), O_RDONLY));
    EXPECT_EQ(fil_read(d, buf, 1), FIL_ACCESS_DENIED) << "a read that fails";
    close(d);
}

TEST(FilRead, ALargeCountStaysACount) {
    testkit::ScratchDir dir;
    std::string path = dir.write("big", std::string(40000, 'x'));
    int16_t h = fil_open(path.c_str(), 0x40);
    static char buf[65535];
    // The result is a signed 16-bit number in which negative values are error codes. A count of
    // 40000 would wrap to -25536 and look like one, so a single read gives at most 32767, although
    // both the file and the buffer hold more.
    EXPECT_EQ(fil_read(h, buf, 65535), 32767);
    fil_close(h);
}

// ---- string routines

TEST(Str, CopyAndLength) {
    char dst[8];
    // Filling with 'x' makes every byte that a copy leaves alone recognisable afterwards.
    std::memset(dst, 'x', sizeof dst);
    str_cpy(dst, "");
    EXPECT_EQ(dst[0], '\0');
    EXPECT_EQ(dst[1], 'x') << "an empty string writes one zero byte";
    str_cpy(dst, "abc");
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(str_len(""), 0);
    EXPECT_EQ(str_len("abc"), 3);

    std::memset(dst, 'x', sizeof dst);
    // Size 4 leaves room for three characters and the zero in dst[0] to dst[3]; dst[4] must keep
    // its 'x'.
    str_cpy_bounded(dst, 4, "abcdef");
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(dst[4], 'x');
    str_cpy_bounded(dst, 1, "abc");
    EXPECT_STREQ(dst, "");
    // The call before left an empty string, so dst still reads as empty only if size 0 writes no
    // character.
    str_cpy_bounded(dst, 0, "abc");
    EXPECT_STREQ(dst, "");
}

// ---- keyboard and mouse, over a pseudo-terminal

class Pty : public testing::Test {
  protected:
    // The settings are saved before the console attaches, because attaching changes them and
    // TearDown compares against this copy. The flush at the end clears a pushed-back key that an
    // earlier test in the same process may have left.
    void attach(const char *term) {
        setenv("TERM", term, 1);
        ASSERT_TRUE(testkit::open_pty_pair(&master_, &slave_));
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
        ASSERT_TRUE(dosenv_console_attach(slave_));
        key_flush();
    }
    void SetUp() override { attach("xterm-256color"); }
    // Detaching comes first, since that is what puts the settings back. Some tests have detached
    // already, so a second detach must do no harm. The comparison is left out when a test has
    // closed the master side itself.
    void TearDown() override {
        dosenv_console_detach();
        if (slave_ >= 0 && master_ >= 0) {
            termios after{};
            tcgetattr(slave_, &after);
            EXPECT_TRUE(testkit::same_terminal_settings(before_, after)) << "settings not restored";
        }
        if (slave_ >= 0)
            close(slave_);
        if (master_ >= 0)
            close(master_);
    }
    // What the terminal is sent by the user (keys, mouse reports).
    void send(const std::string &bytes) {
        // The bytes have to reach the slave side before the test goes on: key_pressed never waits,
        // and would answer 0 for a key still on its way.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        testkit::wait_until_readable(slave_, static_cast<int>(bytes.size()));
    }
    // What the program has written to the terminal so far.
    std::string shown() { return testkit::read_written(master_); }
    // -1 means not open; TearDown closes only what is not -1.
    int master_ = -1;
    int slave_ = -1;
    termios before_{};
};

struct KeyCase {
    const char *name;
    std::string bytes;
    uint16_t value;
    // Without this a failing case would be printed from its raw members, escape bytes included.
    friend void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }
};

class KeyValues : public Pty, public testing::WithParamInterface<KeyCase> {};

// F10, for example, sends five bytes. If only the ESC were taken, key_get would give 1Bh and
// "[21~" would be left behind as four more keys, which the second check would notice.
TEST_P(KeyValues, KeyGetGivesThePcValue) {
    send(GetParam().bytes);
    EXPECT_EQ(key_get(), GetParam().value);
    EXPECT_EQ(key_pressed(), 0) << "one key, however many bytes it sent";
}

// Up appears in both its forms, ESC O A and ESC [ A, because either must give 4800h. Backspace
// arrives as 7Fh and must come out as 08h.
INSTANTIATE_TEST_SUITE_P(
    Xterm, KeyValues,
    testing::Values(KeyCase{"a", "a", 0x61}, KeyCase{"shift_a", "A", 0x41},
                    KeyCase{"enter", "\r", 0x0D}, KeyCase{"backspace", "\x7f", 0x08},
                    KeyCase{"escape", "\033", 0x1B}, KeyCase{"f1", "\033OP", 0x3B00},
                    KeyCase{"f10", "\033[21~", 0x4400}, KeyCase{"f11", "\033[23~", 0x8500},
                    KeyCase{"f12", "\033[24~", 0x8600}, KeyCase{"up", "\033OA", 0x4800},
                    KeyCase{"up_normal_mode", "\033[A", 0x4800}, KeyCase{"down", "\033OB", 0x5000},
                    KeyCase{"left", "\033OD", 0x4B00}, KeyCase{"right", "\033OC", 0x4D00},
                    KeyCase{"home", "\033OH", 0x4700}, KeyCase{"end", "\033OF", 0x4F00},
                    KeyCase{"page_up", "\033[5~", 0x4900}, KeyCase{"page_down", "\033[6~", 0x5100},
                    KeyCase{"insert", "\033[2~", 0x5200}, KeyCase{"delete", "\033[3~", 0x5300}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Pty, KeysComeFromTerminfo) {
    // SetUp has already attached an xterm. It is detached and closed here because attach
    // overwrites both descriptors and the saved settings, so TearDown then judges the new terminal
    // alone.
    dosenv_console_detach();
    close(slave_);
    close(master_);
    attach("vt52"); // its cursor keys are ESC A .. ESC D, known only to terminfo
    send("\033A\033B");
    EXPECT_EQ(key_get(), 0x4800);
    EXPECT_EQ(key_get(), 0x5000);
}

TEST_F(Pty, KeypadModeOnWhileAttachedOffAfter) {
    // Reading the master side also empties it, so the second check sees only what detaching wrote.
    EXPECT_EQ(shown(), "\033[?1h\033=");
    dosenv_console_detach();
    EXPECT_EQ(shown(), "\033[?1l\033>");
}

TEST_F(Pty, PushedBackKey) {
    EXPECT_EQ(key_pressed(), 0) << "nothing typed";
    key_unget(0x3B00);
    EXPECT_EQ(key_pressed(), 0x3B00) << "the pushed-back key, nothing typed";
    EXPECT_EQ(key_pressed(), 0x3B00) << "and it stays";
    key_unget('q');
    EXPECT_EQ(key_get(), 'q') << "the later push-back replaced the first";
    EXPECT_EQ(key_pressed(), 0);
    send("x");
    EXPECT_EQ(key_pressed(), -1) << "a typed key waits";
    EXPECT_EQ(key_pressed(), -1) << "and stays waiting";
    key_unget('y');
    // The pushed-back key goes ahead of the typed 'x', which keeps its place and comes next.
    EXPECT_EQ(key_get(), 'y');
    EXPECT_EQ(key_get(), 'x');
    key_unget('z');
    key_unget(0);
    EXPECT_EQ(key_pressed(), 0) << "pushing back 0 clears it";
}

TEST_F(Pty, KeyGetWaitsForARealKeystroke) {
    // The key is typed once key_get waits for one.
    testkit::Task reader{getpid(), static_cast<int>(gettid())};
    std::atomic<bool> typed{false};
    std::thread typist([&] {
        // The typist watches the test's own thread, whose ids were taken before this thread began.
        EXPECT_TRUE(testkit::wait_for_terminal_wait(reader, testkit::TerminalWait::for_key));
        // The flag is set before the byte is written. The other way round, key_get could return
        // and the check below could run before the flag was set.
        typed = true;
        EXPECT_EQ(write(master_, "k", 1), 1);
    });
    EXPECT_EQ(key_get(), 'k');
    EXPECT_TRUE(typed) << "key_get returned before the key was typed";
    typist.join();
}

TEST_F(Pty, FlushDropsTypedAheadAndPushedBackKeys) {
    // These six bytes are four keys: a, b, c and F1. The flush has to drop them whether or not
    // they have been decoded yet, and the pushed-back key as well.
    send("abc\033OP");
    key_unget('z');
    key_flush();
    EXPECT_EQ(key_pressed(), 0);
    send("d");
    EXPECT_EQ(key_get(), 'd');
}

TEST_F(Pty, MouseReportsAreNotKeysNorKeysMouseReports) {
    ASSERT_EQ(msm_reset(), -1);
    send("\033[<0;10;5M\033[<0;10;5m");
    // Looking for a key has to read past the two mouse reports, neither counting them as keys nor
    // losing them: the status calls below still find the press and then the release.
    EXPECT_EQ(key_pressed(), 0);
    send("a");
    MousePoint pt{};
    EXPECT_EQ(msm_status(&pt), MOUSE_LEFT);
    EXPECT_EQ(msm_status(&pt), 0);
    EXPECT_EQ(msm_status(&pt), 0);
    EXPECT_EQ(key_get(), 'a');
}

TEST_F(Pty, MouseResetTurnsReportingOnAndDetachOff) {
    // Discards the keypad sequence that attaching wrote, so the next check sees the mouse
    // sequences alone.
    shown();
    EXPECT_EQ(msm_reset(), -1);
    EXPECT_EQ(shown(), "\033[?1000h\033[?1006h");
    dosenv_console_detach();
    // Leaving undoes the modes in the reverse order of entering: 1006, then 1000, then the keypad.
    EXPECT_EQ(shown(), "\033[?1006l\033[?1000l\033[?1l\033>");
}

TEST_F(Pty, NoMouseOnATerminalWithout) {
    dosenv_console_detach();
    close(slave_);
    close(master_);
    attach("vt100");
    shown();
    EXPECT_EQ(msm_reset(), 0);
    EXPECT_EQ(shown(), "") << "reporting was not turned on";
}

TEST_F(Pty, MouseButtonsPositionAndLimits) {
    ASSERT_EQ(msm_reset(), -1);
    MouseRect rect{0, 0, 79, 20};
    msm_range(&rect);
    msm_setpos(39, 10);
    MousePoint pt{};
    EXPECT_EQ(msm_status(&pt), 0);
    EXPECT_EQ(pt.x, 39);
    EXPECT_EQ(pt.y, 10) << "the position set, until the mouse moves";

    // A report counts cells from 1 and the routines from 0, so "10;5" is x 9, y 4. In the old form
    // each value is a character code less 32: '*' is 42, column 10, and '%' is 37, row 5.
    struct Step {
        const char *report;
        uint16_t mask;
        int16_t x, y;
    };
    // The steps run in order, each starting from the mask the one before left: left gives 1, right
    // makes it 3, and releasing left leaves 2. The reports number the middle button 1 and the
    // right one 2, whereas the mask has 4 and 2 for them. Row 25 becomes y 24 and is held at 20.
    const Step steps[] = {
        {"\033[<0;10;5M", MOUSE_LEFT, 9, 4},
        {"\033[<2;11;5M", MOUSE_LEFT | MOUSE_RIGHT, 10, 4},
        {"\033[<0;11;5m", MOUSE_RIGHT, 10, 4},
        {"\033[<1;12;6M", MOUSE_RIGHT | MOUSE_MIDDLE, 11, 5},
        {"\033[M#!!", 0, 0, 0},                 // the old form's release lifts every button
        {"\033[<64;30;7M", 0, 29, 6},           // the wheel is no click
        {"\033[<0;80;25M", MOUSE_LEFT, 79, 20}, // kept within the limits
        {"\033[<0;80;25m", 0, 79, 20},
        {"\033[M *%", MOUSE_LEFT, 9, 4},
        {"\033[M#*%", 0, 9, 4},
    };
    for (const Step &s : steps) {
        send(s.report);
        // The + 1 skips the ESC, so that the message can be read on a terminal.
        EXPECT_EQ(msm_status(&pt), s.mask) << s.report + 1;
        EXPECT_EQ(pt.x, s.x) << s.report + 1;
        EXPECT_EQ(pt.y, s.y) << s.report + 1;
    }
}

TEST_F(Pty, EachStatusAppliesOneReport) {
    ASSERT_EQ(msm_reset(), -1);
    // Two whole clicks are queued before the first status call. Were the reports merged, each
    // press would be cancelled by its release and no click seen; the fifth call finds nothing new
    // and repeats the last mask.
    send("\033[<0;10;5M\033[<0;10;5m\033[<2;3;3M\033[<2;3;3m");
    MousePoint pt{};
    std::vector<uint16_t> masks;
    masks.reserve(5);
    for (int i = 0; i < 5; ++i)
        masks.push_back(msm_status(&pt));
    EXPECT_EQ(masks, (std::vector<uint16_t>{MOUSE_LEFT, 0, MOUSE_RIGHT, 0, 0}));
}

TEST_F(Pty, WaitReturnsAtOnceForWhatIsQueued) {
    send("a");
    EXPECT_TRUE(dosenv_console_wait_input(true, false));
    EXPECT_EQ(dosenv_console_keys_waiting(), 1);
    dosenv_console_detach();
    EXPECT_FALSE(dosenv_console_wait_input(true, true)) << "no terminal: nothing to wait on";
    // The 'a' was never taken, so a 0 here also shows that detaching dropped the queued key.
    EXPECT_EQ(key_get(), 0);
    EXPECT_EQ(key_pressed(), 0);
    EXPECT_EQ(msm_reset(), 0);
}

TEST_F(Pty, AHungUpTerminalEndsTheWait) {
    close(master_);
    // Keeps TearDown from closing the descriptor a second time.
    master_ = -1;
    // The first wait may still return true, woken by the hang-up itself; by the second at the
    // latest the answer must be false.
    EXPECT_FALSE(dosenv_console_wait_input(true, true) && dosenv_console_wait_input(true, true));
    EXPECT_EQ(dosenv_console_read_key(), 0);
}

} // namespace
