// SPDX-License-Identifier: ISC
#include "dosenv_tty.h"

#include "dosenv_posix.h"
#include "dosenv_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int in_fd = -1;              // keys come from here; -1: no terminal taken
int ctl_fd = -1;             // sequences go here; -1: nowhere
bool own_in = false;         // in_fd was opened here
bool own_ctl = false;        // ctl_fd was opened here
struct termios saved_mode;   // the settings found when the terminal was taken
struct termios program_mode; // the settings while the program's mode is on

char enter_sequence[DOSENV_TTY_SEQUENCE_SIZE];
char leave_sequence[DOSENV_TTY_SEQUENCE_SIZE];

volatile sig_atomic_t mode_on = 0;   // program_mode and the enter sequence are in force
volatile sig_atomic_t suspended = 0; // stopped by Ctrl-Z with the terminal restored

// Changing a terminal from the background would stop us with SIGTTOU; while
// the mode changes, that signal is held back (tcsetattr then proceeds).
// Async-signal-safe: write, tcsetattr and sigprocmask.
void set_mode(const struct termios *mode, const char *sequence) {
    sigset_t hold, old;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &old);
    dosenv_write_all(ctl_fd, sequence);
    tcsetattr(in_fd, TCSANOW, mode);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void enter_mode() {
    if (in_fd < 0)
        return;
    set_mode(&program_mode, enter_sequence);
    mode_on = 1;
}

void leave_mode() {
    if (!mode_on)
        return;
    mode_on = 0;
    set_mode(&saved_mode, leave_sequence);
}

bool in_foreground() {
    return tcgetpgrp(in_fd) == getpgrp();
}

void on_continue(int) {
    int saved_errno = errno;
    if ((suspended || mode_on) && in_fd >= 0 && in_foreground()) {
        suspended = 0;
        enter_mode();
    }
    errno = saved_errno;
}

void on_stop_signal(int) {
    int saved_errno = errno;
    if (mode_on) {
        leave_mode();
        suspended = 1;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);
    // Continued: SIGCONT has put the mode back if we are in the foreground.
    // In an orphaned process group the stop is discarded and no SIGCONT
    // comes: the mode goes back here.
    sigaction(SIGTSTP, &mine, nullptr);
    on_continue(SIGCONT);
    errno = saved_errno;
}

void install_handler(int signo, void (*handler)(int), int flags) {
    struct sigaction old {};
    sigaction(signo, nullptr, &old);
    if (old.sa_handler == SIG_IGN)
        return; // ignored by whoever started us (nohup): leave it so
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(signo, &sa, nullptr);
}

void restore_at_exit() {
    leave_mode();
}

void install_handlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A signal that ends the program leaves the mode first.
    dosenv_signals_add_cleanup(leave_mode);
    install_handler(SIGTSTP, on_stop_signal, SA_RESTART);
    install_handler(SIGCONT, on_continue, SA_RESTART);
    std::atexit(restore_at_exit);
}

// While the sequences change, a signal handler must not read them half
// written: the signals that leave or enter the mode are held back.
void hold_signals(sigset_t *old) {
    sigset_t hold;
    sigemptyset(&hold);
    dosenv_signals_add_ending(&hold);
    sigaddset(&hold, SIGTSTP);
    sigaddset(&hold, SIGCONT);
    sigprocmask(SIG_BLOCK, &hold, old);
}

void copy_bounded(char (&to)[DOSENV_TTY_SEQUENCE_SIZE], const char *from) {
    std::size_t n = from != nullptr ? strnlen(from, sizeof to - 1) : 0;
    std::memcpy(to, from != nullptr ? from : "", n);
    to[n] = '\0';
}

bool take(int fd, int control_fd, bool owns_fd, bool owns_control) {
    dosenv_tty_release();
    if (tcgetattr(fd, &saved_mode) != 0) {
        if (owns_fd)
            close(fd);
        if (owns_control && control_fd >= 0)
            close(control_fd);
        return false;
    }
    in_fd = fd;
    ctl_fd = control_fd;
    own_in = owns_fd;
    own_ctl = owns_control && control_fd >= 0 && control_fd != fd;
    program_mode = saved_mode;
    // Keys one at a time, not echoed; Enter gives a carriage return, as the
    // PC keyboard does. Ctrl-C still interrupts and "\n" still starts a line.
    program_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    program_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    program_mode.c_cc[VMIN] = 1;
    program_mode.c_cc[VTIME] = 0;
    install_handlers();
    return true;
}

} // namespace

bool dosenv_tty_take(int fd, int control_fd, bool owned) {
    return take(fd, control_fd < 0 ? fd : control_fd, owned, owned);
}

bool dosenv_tty_take_keyboard(bool stdin_only) {
    if (isatty(STDIN_FILENO)) {
        // Sequences need a side that can be written to.
        int access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
        int control = STDIN_FILENO;
        if (access == O_RDONLY)
            control = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return take(STDIN_FILENO, control, false, control != STDIN_FILENO);
    }
    if (stdin_only)
        return false;
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    return take(fd, fd, true, true);
}

int dosenv_tty_input() {
    return in_fd;
}

void dosenv_tty_set_sequences(const char *enter, const char *leave) {
    sigset_t old;
    hold_signals(&old);
    copy_bounded(enter_sequence, enter);
    copy_bounded(leave_sequence, leave);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void dosenv_tty_enter_mode() {
    if (!mode_on)
        enter_mode();
}

void dosenv_tty_leave_mode() {
    leave_mode();
    suspended = 0;
}

bool dosenv_tty_in_mode() {
    return mode_on != 0;
}

void dosenv_tty_write(const char *text) {
    dosenv_write_all(ctl_fd, text);
}

void dosenv_tty_release() {
    leave_mode();
    suspended = 0;
    if (own_in && in_fd >= 0)
        close(in_fd);
    if (own_ctl && ctl_fd >= 0)
        close(ctl_fd);
    in_fd = ctl_fd = -1;
    own_in = own_ctl = false;
    dosenv_key_forget();
}
