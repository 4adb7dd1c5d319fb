// SPDX-License-Identifier: ISC
// The one handler of the signals that end a program, in a child process of
// its own for each case: every signal of the list runs each cleanup step
// once, in the order added, and ends the program by that same signal; one
// ignored at start stays ignored; a signal held back waits until it is let
// through; the program's own faults and the real-time signals keep their
// defaults.
#include "dosenv_signals.h"
#include "posix/dosenv_posix.h"

#include "testkit/ending_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int marks_fd = -1; // the child's end of the pipe that the steps write to

// A cleanup step that leaves its mark.
template <char Mark> void mark() {
    char c = Mark;
    ssize_t ignored = write(marks_fd, &c, 1);
    (void)ignored;
}

struct ChildRun {
    int status;        // as waitpid gives it
    std::string marks; // what the steps wrote, in order
};

// Runs body in a child that starts with every signal at its default and
// none held (the test runner may ignore some), then exits with 42.
ChildRun run_child(const std::function<void()> &body) {
    int marks[2];
    EXPECT_EQ(pipe(marks), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(marks[0]);
        marks_fd = marks[1];
        for (int signo = 1; signo < SIGRTMIN; ++signo)
            if (signo != SIGKILL && signo != SIGSTOP)
                signal(signo, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        body();
        _exit(42);
    }
    close(marks[1]);
    ChildRun run{0, ""};
    char buf[64];
    ssize_t n;
    while ((n = read(marks[0], buf, sizeof buf)) > 0)
        run.marks.append(buf, static_cast<std::size_t>(n));
    close(marks[0]);
    EXPECT_EQ(waitpid(pid, &run.status, 0), pid);
    return run;
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, RunsEveryStepOnceInOrderAndEndsByTheSignal) {
    int signo = GetParam();
    ChildRun run = run_child([signo] {
        dosenv_signals_add_cleanup(mark<'a'>);
        dosenv_signals_add_cleanup(mark<'b'>);
        dosenv_signals_add_cleanup(mark<'a'>); // added before: not again
        raise(signo);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status);
    EXPECT_EQ(WTERMSIG(run.status), signo);
    EXPECT_EQ(run.marks, "ab");
}

TEST_P(EndingSignal, IgnoredAtStartStaysIgnored) {
    int signo = GetParam();
    ChildRun run = run_child([signo] {
        signal(signo, SIG_IGN);
        dosenv_signals_add_cleanup(mark<'a'>);
        raise(signo);
        struct sigaction now {};
        sigaction(signo, nullptr, &now);
        if (now.sa_handler != SIG_IGN)
            _exit(43);
    });
    ASSERT_TRUE(WIFEXITED(run.status)) << "signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 42);
    EXPECT_EQ(run.marks, "");
}

TEST_P(EndingSignal, HeldBackItWaitsUntilLetThrough) {
    int signo = GetParam();
    ChildRun run = run_child([signo] {
        dosenv_signals_add_cleanup(mark<'c'>);
        sigset_t previous;
        dosenv_signals_hold(&previous);
        raise(signo);
        mark<'h'>(); // still here while held
        dosenv_signals_release(&previous);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), signo);
    EXPECT_EQ(run.marks, "hc");
}

INSTANTIATE_TEST_SUITE_P(List, EndingSignal, testing::ValuesIn(testkit::ending_signals),
                         [](const auto &p) { return testkit::signal_case_name(p.param); });

// A signal that comes while the steps run waits, and the program ends by
// the first one.
TEST(EndingSignals, ASecondSignalDuringTheStepsDoesNotRunThemAgain) {
    ChildRun run = run_child([] {
        dosenv_signals_add_cleanup(mark<'a'>);
        dosenv_signals_add_cleanup([] {
            raise(SIGTERM);
            mark<'b'>();
        });
        raise(SIGUSR1);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), SIGUSR1);
    EXPECT_EQ(run.marks, "ab");
}

TEST(EndingSignals, RoomForAFixedNumberOfSteps) {
    ChildRun run = run_child([] {
        void (*const eight[])() = {mark<'1'>, mark<'2'>, mark<'3'>, mark<'4'>,
                                   mark<'5'>, mark<'6'>, mark<'7'>, mark<'8'>};
        static_assert(std::size(eight) == DOSENV_CLEANUP_STEPS);
        for (auto step : eight)
            if (!dosenv_signals_add_cleanup(step))
                _exit(43);
        if (dosenv_signals_add_cleanup(mark<'9'>))
            _exit(44);
        raise(SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "exit status " << WEXITSTATUS(run.status);
    EXPECT_EQ(run.marks, "12345678");
}

// The program's own faults are the sanitizers' and the kernel's to report;
// real-time signals and the terminal's stop and continue are not ours.
TEST(EndingSignals, OthersKeepTheirDefaults) {
    ChildRun run = run_child([] {
        dosenv_signals_add_cleanup(mark<'a'>);
        for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTSTP, SIGCONT, SIGXFSZ, SIGCHLD,
                          SIGRTMIN, SIGRTMAX}) {
            struct sigaction now {};
            sigaction(signo, nullptr, &now);
            if (now.sa_handler != SIG_DFL)
                _exit(signo);
        }
    });
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 42) << "this signal has a handler";
}

} // namespace
