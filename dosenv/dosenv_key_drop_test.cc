// SPDX-License-Identifier: ISC
// The drop after a wait, over a real pseudo-terminal: it ends once the
// terminal has been quiet, or at its limit however much keeps coming, and
// leaves what comes after for the next wait. Each test gives the drop
// times that a busy machine cannot upset: a quiet time that a key every
// 5 ms never reaches, a limit that a burst already written never needs.
#include "dosenv_keys.h"
#include "posix/dosenv_posix.h"
#include "posix/dosenv_tty.h"

#include "testkit/pty_pair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class Drop : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::open_pty_pair(&master_, &slave_));
        ASSERT_TRUE(dosenv_tty_take(slave_, -1, false));
        dosenv_tty_enter_mode();
    }
    void TearDown() override {
        stop_typing();
        dosenv_tty_release();
        close(slave_);
        close(master_);
    }
    // A key that does not stop coming: one byte every 5 ms, as a stuck key
    // or a program writing into the terminal sends it, until stopped (or
    // for half a minute).
    void start_typing() {
        typing_ = true;
        typist_ = std::thread([this] {
            const auto end = Clock::now() + std::chrono::seconds(30);
            while (!stop_ && Clock::now() < end) {
                if (write(master_, "k", 1) != 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            typing_ = false;
        });
    }
    void stop_typing() {
        stop_ = true;
        if (typist_.joinable())
            typist_.join();
    }
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> typing_{false};
    std::thread typist_;
};

// Without its limit the drop would go on for as long as the input does.
// With a quiet time that no gap of the typist comes near, on however busy
// a machine, only the limit can end it: not before it, and while the
// typist is still at it.
TEST_F(Drop, EndsAtItsLimitWhileInputKeepsComing) {
    constexpr int limit_ms = 300;
    start_typing();
    testkit::wait_until_readable(slave_, 1);
    const auto from = Clock::now();
    dosenv_key_drop_until_quiet(60 * 1000, limit_ms);
    const auto took = Clock::now() - from;
    EXPECT_TRUE(typing_) << "the drop lasted as long as the input";
    // (The layer counts whole milliseconds.)
    EXPECT_GE(took, std::chrono::milliseconds(limit_ms - 2)) << "ended before its limit";

    // What keeps coming is there for the next wait.
    EXPECT_TRUE(dosenv_key_read_keystroke());
    stop_typing();
}

// Input that has stopped coming: the quiet ends the drop, far sooner than
// its limit, with everything dropped.
TEST_F(Drop, EndsWhenTheTerminalIsQuiet) {
    const std::string burst(4096, 'b');
    ASSERT_EQ(write(master_, burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
    testkit::wait_until_readable(slave_, 1);
    const auto from = Clock::now();
    dosenv_key_drop_until_quiet(DOSENV_QUIET_MS, 60 * 1000);
    EXPECT_LT(Clock::now() - from, std::chrono::seconds(30)) << "the limit ended it";
    unsigned char left[16];
    EXPECT_EQ(dosenv_key_read(left, sizeof left), 0);
}

} // namespace
