// SPDX-License-Identifier: ISC
#include "terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Last: it defines many short macros.
#include <term.h>

namespace {

constexpr int ESCAPE_WAIT_MS = 100; // how long a lone ESC waits for the rest of a sequence
constexpr int KEY_QUEUE_SIZE = 15;
constexpr int MOUSE_QUEUE_SIZE = 64;
constexpr std::size_t MODE_STRING_SIZE = 64;

const char mouse_on_sequence[] = "\033[?1000h\033[?1006h";
const char mouse_off_sequence[] = "\033[?1006l\033[?1000l";

bool started = false;      // the terminal has been looked for
int in_fd = -1;            // keys come from here; -1: no terminal
int ctl_fd = -1;           // mode sequences go here; -1: nowhere
bool own_fd = false;       // in_fd was opened here (the controlling terminal)
bool hung_up = false;      // the terminal has gone away
struct termios saved_mode; // the settings found at start
struct termios raw_mode;   // the settings while FAULTS runs

volatile sig_atomic_t mode_on = 0;        // raw_mode and the keypad mode are in force
volatile sig_atomic_t mouse_wanted = 0;   // mouse reporting was asked for
volatile sig_atomic_t mouse_reported = 0; // mouse reporting is on at the terminal
volatile sig_atomic_t suspended = 0;      // stopped by Ctrl-Z with the terminal restored

char keypad_on[MODE_STRING_SIZE];  // smkx, rendered
char keypad_off[MODE_STRING_SIZE]; // rmkx, rendered

bool terminfo_tried = false;
bool terminfo_ok = false;
KeyTable keys_table;

unsigned char input[256]; // bytes read and not yet decoded
std::size_t input_length = 0;
long long partial_since = -1; // when the undecoded start of a sequence was first seen

uint16_t key_queue[KEY_QUEUE_SIZE];
int key_head = 0;
int key_count = 0;
MouseReport mouse_queue[MOUSE_QUEUE_SIZE];
int mouse_head = 0;
int mouse_count = 0;

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A terminfo string capability, or null when the terminal has none.
const char *capability(const char *name) {
    if (!terminfo_ok)
        return nullptr;
    const char *s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char *>(-1) || *s == '\0')
        return nullptr;
    return s;
}

// Reads the terminal's description from terminfo, for TERM; once, unless
// asked again (a test attaching another terminal).
bool load_terminfo(int fd, bool again = false) {
    if (!terminfo_tried || again) {
        if (terminfo_ok)
            del_curterm(cur_term);
        terminfo_tried = true;
        int error = 0;
        terminfo_ok = setupterm(nullptr, fd, &error) == 0;
    }
    return terminfo_ok;
}

char *render_target = nullptr; // where render_char puts what tputs gives
std::size_t render_used = 0;

int render_char(int c) {
    if (render_used + 1 < MODE_STRING_SIZE)
        render_target[render_used++] = static_cast<char>(c);
    return c;
}

// A capability with its padding worked out, kept for use in a signal handler.
void render(const char *name, char *out) {
    out[0] = '\0';
    const char *s = capability(name);
    if (s == nullptr)
        return;
    render_target = out;
    render_used = 0;
    tputs(s, 1, render_char);
    out[render_used] = '\0';
}

struct KeyCapability {
    const char *name;
    uint16_t key;
};

const KeyCapability key_capabilities[] = {
    {"kf1", 0x3B00},     {"kf2", 0x3C00},     {"kf3", 0x3D00},     {"kf4", 0x3E00},
    {"kf5", 0x3F00},     {"kf6", 0x4000},     {"kf7", 0x4100},     {"kf8", 0x4200},
    {"kf9", 0x4300},     {"kf10", 0x4400},    {"kf11", 0x8500},    {"kf12", 0x8600},
    {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN}, {"kcub1", KEY_LEFT}, {"kcuf1", KEY_RIGHT},
    {"khome", KEY_HOME}, {"kend", KEY_END},   {"kpp", KEY_PGUP},   {"knp", KEY_PGDN},
    {"kich1", KEY_INS},  {"kdch1", KEY_DEL},  {"kent", KEY_ENTER}, {"kbs", KEY_BACKSPACE},
};

void build_key_table() {
    keys_table.count = 0;
    for (const KeyCapability &k : key_capabilities)
        key_table_add(&keys_table, capability(k.name), k.key);
    key_table_add_fallbacks(&keys_table);
}

// Writes a whole string; a terminal that has gone away is not an error here.
void write_all(int fd, const char *s) {
    if (fd < 0)
        return;
    std::size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Changing a terminal from the background would stop us with SIGTTOU; while
// the mode changes, that signal is held back (tcsetattr then proceeds).
void set_mode(const struct termios *mode, const char *keypad, bool mouse) {
    sigset_t hold, old;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &old);
    if (mode == &saved_mode && mouse_reported) {
        write_all(ctl_fd, mouse_off_sequence);
        mouse_reported = 0;
    }
    write_all(ctl_fd, keypad);
    if (mouse) {
        write_all(ctl_fd, mouse_on_sequence);
        mouse_reported = 1;
    }
    tcsetattr(in_fd, TCSANOW, mode);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void enter_mode() {
    set_mode(&raw_mode, keypad_on, mouse_wanted != 0);
    mode_on = 1;
}

// Async-signal-safe: only write, tcsetattr and sigprocmask.
void leave_mode() {
    if (!mode_on)
        return;
    mode_on = 0;
    set_mode(&saved_mode, keypad_off, false);
}

bool in_foreground() {
    return tcgetpgrp(in_fd) == getpgrp();
}

void on_fatal_signal(int signo) {
    int saved_errno = errno;
    leave_mode();
    // The handler was reset on entry: this ends the program as the signal would.
    raise(signo);
    errno = saved_errno;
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

void install_handlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        install_handler(signo, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
    install_handler(SIGTSTP, on_stop_signal, SA_RESTART);
    install_handler(SIGCONT, on_continue, SA_RESTART);
    std::atexit(term_restore);
}

void reset_queues() {
    input_length = 0;
    partial_since = -1;
    key_head = key_count = 0;
    mouse_head = mouse_count = 0;
}

// Takes over a terminal: saves its settings and enters FAULTS' mode.
bool take_terminal(int fd, int control_fd, bool owned) {
    if (tcgetattr(fd, &saved_mode) != 0) {
        if (owned)
            close(fd);
        return false;
    }
    in_fd = fd;
    ctl_fd = control_fd;
    own_fd = owned;
    hung_up = false;
    reset_queues();
    load_terminfo(fd, true);
    build_key_table();
    render("smkx", keypad_on);
    render("rmkx", keypad_off);
    raw_mode = saved_mode;
    // Keys one at a time, not echoed; Enter gives a carriage return, as the
    // PC keyboard does. Ctrl-C still interrupts and "\n" still starts a line.
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    install_handlers();
    enter_mode();
    return true;
}

bool start() {
    if (started)
        return in_fd >= 0;
    started = true;
    if (isatty(0)) {
        int access = fcntl(0, F_GETFL) & O_ACCMODE;
        int control = access == O_RDONLY ? open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY) : 0;
        return take_terminal(0, control, false);
    }
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    return take_terminal(fd, fd, true);
}

void push_event(const InputEvent &event) {
    if (event.kind == INPUT_KEY) {
        if (key_count < KEY_QUEUE_SIZE)
            key_queue[(key_head + key_count++) % KEY_QUEUE_SIZE] = event.key;
    } else if (event.kind == INPUT_MOUSE) {
        if (mouse_count == MOUSE_QUEUE_SIZE) {
            mouse_head = (mouse_head + 1) % MOUSE_QUEUE_SIZE;
            --mouse_count;
        }
        mouse_queue[(mouse_head + mouse_count++) % MOUSE_QUEUE_SIZE] = event.mouse;
    }
}

void decode_pending() {
    while (input_length > 0) {
        bool settle = hung_up || input_length == sizeof input ||
                      (partial_since >= 0 && now_ms() - partial_since >= ESCAPE_WAIT_MS);
        InputEvent event{};
        std::size_t used = decode_input(&keys_table, input, input_length, settle, &event);
        if (used == 0) {
            if (partial_since < 0)
                partial_since = now_ms();
            return;
        }
        partial_since = -1;
        std::memmove(input, input + used, input_length - used);
        input_length -= used;
        push_event(event);
    }
}

} // namespace

bool term_has_keyboard() {
    return start() && !hung_up;
}

void term_pump() {
    if (!start())
        return;
    while (!hung_up && input_length < sizeof input) {
        pollfd p{in_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            break;
        if ((p.revents & POLLIN) == 0) {
            hung_up = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        ssize_t n = read(in_fd, input + input_length, sizeof input - input_length);
        if (n > 0) {
            input_length += static_cast<std::size_t>(n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            hung_up = true;
        } else {
            break;
        }
    }
    decode_pending();
}

int term_keys_waiting() {
    return key_count;
}

uint16_t term_take_key() {
    if (key_count == 0)
        return 0;
    uint16_t key = key_queue[key_head];
    key_head = (key_head + 1) % KEY_QUEUE_SIZE;
    --key_count;
    return key;
}

void term_drop_keys() {
    key_head = key_count = 0;
}

bool term_take_mouse(MouseReport *report) {
    if (mouse_count == 0)
        return false;
    *report = mouse_queue[mouse_head];
    mouse_head = (mouse_head + 1) % MOUSE_QUEUE_SIZE;
    --mouse_count;
    return true;
}

void term_drop_mouse() {
    mouse_head = mouse_count = 0;
}

bool term_wait_input(bool for_keys, bool for_mouse) {
    if (!term_has_keyboard())
        return false;
    term_pump();
    if ((for_keys && key_count > 0) || (for_mouse && mouse_count > 0))
        return true;
    if (hung_up)
        return false;
    int timeout = -1;
    if (partial_since >= 0) {
        long long left = ESCAPE_WAIT_MS - (now_ms() - partial_since);
        timeout = left > 0 ? static_cast<int>(left) + 1 : 0;
    }
    pollfd p{in_fd, POLLIN, 0};
    poll(&p, 1, timeout); // interrupted or not, the caller looks again
    return true;
}

uint16_t term_read_key() {
    for (;;) {
        term_pump();
        if (key_count > 0)
            return term_take_key();
        if (!term_wait_input(true, false))
            return 0;
    }
}

bool term_mouse_supported() {
    if (!term_has_keyboard())
        return false;
    if (capability("kmous") != nullptr || capability("XM") != nullptr)
        return true;
    const char *term = std::getenv("TERM");
    if (term == nullptr)
        return false;
    for (const char *kind : {"xterm", "tmux", "screen", "rxvt"})
        if (std::strncmp(term, kind, std::strlen(kind)) == 0)
            return true;
    return false;
}

void term_mouse_reporting(bool on) {
    if (!start())
        return;
    mouse_wanted = on;
    if (mode_on && on != (mouse_reported != 0)) {
        write_all(ctl_fd, on ? mouse_on_sequence : mouse_off_sequence);
        mouse_reported = on;
    }
}

void term_screen_size(int *width, int *height) {
    *width = 80;
    *height = 25;
    winsize ws{};
    int fd = start() ? in_fd : 1;
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        *width = ws.ws_col;
        *height = ws.ws_row;
    }
}

namespace {
int put_stdout(int c) {
    return std::putchar(c);
}
} // namespace

void term_clear_screen() {
    if (!isatty(1))
        return;
    load_terminfo(start() ? in_fd : 1);
    const char *clear = capability("clear");
    if (clear != nullptr)
        tputs(clear, 1, put_stdout);
    else
        std::fputs("\033[H\033[2J", stdout);
    std::fflush(stdout);
}

void term_restore() {
    if (in_fd < 0)
        return;
    leave_mode();
    mouse_wanted = 0;
    suspended = 0;
}

bool term_attach(int fd) {
    term_detach();
    started = true;
    return take_terminal(fd, fd, false);
}

void term_detach() {
    term_restore();
    if (own_fd) {
        close(in_fd);
        if (ctl_fd != in_fd && ctl_fd >= 0)
            close(ctl_fd);
    }
    in_fd = ctl_fd = -1;
    own_fd = false;
    started = true;
    reset_queues();
}
