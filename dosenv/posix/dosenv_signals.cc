// SPDX-License-Identifier: ISC
#include "dosenv_signals.h"

#include "dosenv_posix.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

const int ENDING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT};

void (*steps[DOSENV_CLEANUP_STEPS])(); // the cleanup steps, in the order added
volatile sig_atomic_t step_count = 0;  // steps[0 .. step_count) are set
volatile sig_atomic_t cleaned = 0;     // the steps have run
bool handler_set = false;

// Runs from the signal itself, with every signal held: only
// async-signal-safe calls.
void on_ending_signal(int signo) {
    if (!cleaned) {
        cleaned = 1;
        for (int i = 0; i < step_count; ++i)
            steps[i]();
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signo, &fallback, nullptr);
    // This signal alone let through: delivered at once, with its default
    // action, before any other that came meanwhile.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signo);
    _exit(128 + signo); // not reached: every one of these ends the process
}

void set_handler() {
    handler_set = true;
    for (int signo : ENDING_SIGNALS) {
        struct sigaction old {};
        if (sigaction(signo, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
            old.sa_handler == SIG_IGN)
            continue; // ignored by whoever started us (nohup): leave it so
        struct sigaction on {};
        on.sa_handler = on_ending_signal;
        sigfillset(&on.sa_mask);
        sigaction(signo, &on, nullptr);
    }
}

} // namespace

bool dosenv_signals_add_cleanup(void (*step)()) {
    for (int i = 0; i < step_count; ++i)
        if (steps[i] == step)
            return true;
    if (step_count == DOSENV_CLEANUP_STEPS)
        return false;
    steps[step_count] = step;
    // The step is in place before the handler can count it.
    std::atomic_signal_fence(std::memory_order_release);
    step_count = step_count + 1;
    if (!handler_set)
        set_handler();
    return true;
}

void dosenv_signals_add_ending(sigset_t *set) {
    for (int signo : ENDING_SIGNALS)
        sigaddset(set, signo);
}

void dosenv_signals_hold(sigset_t *previous) {
    sigset_t set;
    sigemptyset(&set);
    dosenv_signals_add_ending(&set);
    sigprocmask(SIG_BLOCK, &set, previous);
}

void dosenv_signals_release(const sigset_t *previous) {
    sigprocmask(SIG_SETMASK, previous, nullptr);
}
