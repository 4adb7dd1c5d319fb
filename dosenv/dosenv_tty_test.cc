// SPDX-License-Identifier: ISC
// The terminal layer over a real pseudo-terminal: the settings saved once
// and put back exactly, whatever another program did meanwhile; the mode's
// own settings; the sequences of entering and leaving; every way out of the
// program restoring the terminal; a mode change from the background that
// does not stop the program; one keystroke whatever its key sends; and
// input dropped until the terminal has been quiet, however much came.
#include "dosenv_keys.h"
#include "posix/dosenv_posix.h"
#include "posix/dosenv_tty.h"

#include "testkit/ending_signals.h"
#include "testkit/key_wait.h"
#include "testkit/pty_pair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testkit::same_terminal_settings;

class Pty : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::open_pty_pair(&master_, &slave_));
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    }
    void TearDown() override {
        dosenv_tty_release();
        close(slave_);
        close(master_);
    }
    termios now() {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    // What the user types, all of it readable on the program's side.
    void send(const std::string &bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        testkit::wait_until_readable(slave_, static_cast<int>(bytes.size()));
    }
    // What the program has written to the terminal so far.
    std::string written() { return testkit::read_written(master_); }
    // What is left for the program to read.
    std::string left() {
        unsigned char buf[4096];
        std::string out;
        long n;
        while ((n = dosenv_key_read(buf, sizeof buf)) > 0)
            out.append(reinterpret_cast<char *>(buf), static_cast<std::size_t>(n));
        return out;
    }
    int master_ = -1;
    int slave_ = -1;
    termios before_{};
};

TEST_F(Pty, TheModeReadsKeysOneByOneAndKeepsSignalsAndOutput) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    termios mode = now();
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(mode.c_lflag & ISIG, 0u) << "Ctrl-C must stay an interrupt";
    EXPECT_EQ(mode.c_oflag & OPOST, before_.c_oflag & OPOST) << "output processing kept";
    EXPECT_EQ(mode.c_iflag & ICRNL, 0u) << "Enter gives a carriage return";
    EXPECT_EQ(mode.c_cc[VMIN], 1);
    dosenv_tty_leave_mode();
    EXPECT_TRUE(same_terminal_settings(now(), before_));
}

// Another program (a pager the output is piped into) changes the terminal
// between two waits; the settings put back are still the ones found first,
// never the other program's.
TEST_F(Pty, SettingsAreSavedOnceAndOnlyThoseRestored) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    dosenv_tty_leave_mode();
    termios other = before_;
    other.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &other), 0);
    dosenv_tty_enter_mode();
    dosenv_tty_leave_mode();
    EXPECT_TRUE(same_terminal_settings(now(), before_));
}

TEST_F(Pty, SequencesOnEnteringAndLeavingOnly) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_set_sequences("<on>", "<off>");
    EXPECT_EQ(written(), "") << "setting them writes nothing";
    dosenv_tty_enter_mode();
    dosenv_tty_enter_mode();
    EXPECT_EQ(written(), "<on>");
    dosenv_tty_leave_mode();
    dosenv_tty_leave_mode();
    EXPECT_EQ(written(), "<off>");
    dosenv_tty_set_sequences(std::string(500, 'x').c_str(), nullptr);
    dosenv_tty_enter_mode();
    EXPECT_EQ(written(), std::string(DOSENV_TTY_SEQUENCE_SIZE - 1, 'x')) << "cut to fit";
    dosenv_tty_release();
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(same_terminal_settings(now(), before_));
}

struct ExitCase {
    std::string name;
    int signo;   // raised in the mode; 0: exit() instead
    bool ignore; // ignored before the terminal was taken
    friend void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }
};

class WayOut : public Pty, public testing::WithParamInterface<ExitCase> {};

TEST_P(WayOut, RestoresTheTerminal) {
    const ExitCase &c = GetParam();
    pid_t pid = fork();
    if (pid == 0) {
        // Not ignored unless the case says so (the test runner may ignore
        // some), and no core file left behind.
        struct sigaction found {};
        sigaction(c.signo, nullptr, &found);
        if (c.ignore)
            signal(c.signo, SIG_IGN);
        else if (c.signo != 0 && found.sa_handler == SIG_IGN)
            signal(c.signo, SIG_DFL);
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (!dosenv_tty_take(slave_, -1, false))
            _exit(100);
        dosenv_tty_set_sequences("<on>", "<off>");
        dosenv_tty_enter_mode();
        if (c.signo == 0)
            std::exit(0);
        raise(c.signo);
        // Still here: the signal was ignored, and the mode is still on.
        termios t{};
        tcgetattr(slave_, &t);
        _exit((t.c_lflag & ECHO) == 0 ? 42 : 43);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.ignore) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
        EXPECT_EQ(written(), "<on>");
        return;
    }
    if (c.signo == 0)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    else
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signo) << status;
    EXPECT_EQ(written(), "<on><off>");
    EXPECT_TRUE(same_terminal_settings(now(), before_));
}

// exit(), every signal that ends a program, and a few of them ignored.
std::vector<ExitCase> exit_cases() {
    std::vector<ExitCase> cases = {{"exit", 0, false}};
    for (int signo : testkit::ending_signals)
        cases.push_back({testkit::signal_case_name(signo), signo, false});
    for (int signo : {SIGHUP, SIGUSR1, SIGALRM})
        cases.push_back({"ignored_" + testkit::signal_case_name(signo), signo, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Exits, WayOut, testing::ValuesIn(exit_cases()),
                         [](const auto &p) { return p.param.name; });

// A program in the background process group of its terminal that changes
// the mode would be stopped by SIGTTOU half way; the layer holds it back.
TEST_F(Pty, ChangingTheModeFromTheBackgroundDoesNotStop) {
    pid_t session = fork();
    if (session == 0) {
        // A session whose controlling terminal is the pseudo-terminal, with
        // its leader in the foreground.
        setsid();
        int tty = open(ptsname(master_), O_RDWR);
        if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0)
            _exit(100);
        pid_t background = fork();
        if (background == 0) {
            setpgid(0, 0);
            if (!dosenv_tty_take(tty, -1, false))
                _exit(101);
            dosenv_tty_enter_mode();
            dosenv_tty_leave_mode();
            _exit(0);
        }
        int status = 0;
        waitpid(background, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            kill(background, SIGKILL);
            _exit(102);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 103);
    }
    int status = 0;
    ASSERT_EQ(waitpid(session, &status, 0), session);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "102: stopped by SIGTTOU";
}

struct KeystrokeCase {
    const char *name;
    std::string key;
    // The rest of the key comes once the layer waits for it (within its
    // sequence time), as over a slow line; else with the first byte.
    bool rest_later;
    friend void PrintTo(const KeystrokeCase &c, std::ostream *os) { *os << c.name; }
};

class Keystroke : public Pty, public testing::WithParamInterface<KeystrokeCase> {};

TEST_P(Keystroke, IsReadWholeAndNothingMore) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    const KeystrokeCase &c = GetParam();
    // Written as a terminal writes, while the key is being read.
    testkit::Task reader{getpid(), static_cast<int>(gettid())};
    std::thread typist([&] {
        std::string rest = c.key.substr(1) + "next";
        EXPECT_EQ(write(master_, c.key.data(), 1), 1);
        if (c.rest_later) {
            EXPECT_TRUE(testkit::wait_for_terminal_wait(reader, testkit::TerminalWait::timed))
                << "the layer did not wait for the rest of the key";
        }
        EXPECT_EQ(write(master_, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    });
    EXPECT_TRUE(dosenv_key_read_keystroke());
    typist.join();
    testkit::wait_until_readable(slave_, 4);
    EXPECT_EQ(left(), "next");
}

INSTANTIATE_TEST_SUITE_P(Keys, Keystroke,
                         testing::Values(KeystrokeCase{"letter", "a", false},
                                         KeystrokeCase{"up_csi", "\033[A", false},
                                         KeystrokeCase{"up_ss3", "\033OA", false},
                                         KeystrokeCase{"f5", "\033[15~", false},
                                         KeystrokeCase{"linux_console_f1", "\033[[A", false},
                                         KeystrokeCase{"alt_x", "\033x", false},
                                         KeystrokeCase{"alt_up", "\033\033[A", false},
                                         KeystrokeCase{"unknown_key", "\033[99~", false},
                                         KeystrokeCase{"e_acute", "é", false},
                                         KeystrokeCase{"up_over_a_slow_line", "\033[A", true},
                                         KeystrokeCase{"e_acute_over_a_slow_line", "é", true}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(Pty, LoneEscapeIsAKeyOnceItsSequenceTimeIsUp) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    send("\033");
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(dosenv_key_read_keystroke());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(DOSENV_SEQUENCE_MS - 10));
    // Its sequence time, not a wait for another key: a wide margin for a
    // busy machine.
    EXPECT_LT(took, std::chrono::milliseconds(DOSENV_SEQUENCE_MS * 20));
}

// A paste far larger than the terminal's input buffer: what is queued at the
// instant of the key is only its first few kilobytes, and the rest comes as
// the program reads. All of it goes; the next key is the next keystroke.
// The paste is written as fast as the terminal takes it; the quiet time is
// ten times the programs' own, so that a busy machine that holds the writer
// back does not end the drop before the paste.
TEST_F(Pty, EverythingBehindAKeyIsDroppedUntilTheTerminalIsQuiet) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    std::string paste(24 * 1024, 'p');
    for (std::size_t i = 80; i < paste.size(); i += 81)
        paste[i] = '\r';
    std::thread paster([&] {
        std::size_t done = 0;
        while (done < paste.size()) {
            std::size_t piece = std::min<std::size_t>(1024, paste.size() - done);
            ssize_t n = write(master_, paste.data() + done, piece);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    });
    EXPECT_TRUE(dosenv_key_read_keystroke());
    dosenv_key_drop_until_quiet(DOSENV_QUIET_MS * 10);
    paster.join();
    EXPECT_EQ(left(), "") << "the paste ended before the drop did";
    send("z");
    EXPECT_EQ(left(), "z");
}

TEST_F(Pty, NoTerminalNoWait) {
    EXPECT_EQ(dosenv_key_wait(-1), DOSENV_INPUT_NONE);
    EXPECT_FALSE(dosenv_key_read_keystroke());
    unsigned char b;
    EXPECT_EQ(dosenv_key_read(&b, 1), -1);
    EXPECT_FALSE(dosenv_tty_take(open("/proc/self/cmdline", O_RDONLY), -1, true)) << "no terminal";
}

TEST_F(Pty, AHungUpTerminalEndsTheWait) {
    ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
    dosenv_tty_enter_mode();
    close(master_);
    master_ = open("/dev/null", O_RDONLY); // for TearDown
    EXPECT_FALSE(dosenv_key_read_keystroke());
}

} // namespace
