// SPDX-License-Identifier: ISC
#include "keystroke.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of a key's bytes may take to follow its first byte. A
// terminal sends them together; a lone Escape key sends nothing more.
constexpr int FOLLOW_MILLISECONDS = 50;
constexpr int LONGEST_SEQUENCE = 32;

const int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr int SIGNAL_COUNT = sizeof HANDLED_SIGNALS / sizeof HANDLED_SIGNALS[0];

termios savedSettings;                          // the terminal's settings before the wait
termios keystrokeSettings;                      // non-canonical, no echo
struct sigaction previousActions[SIGNAL_COUNT]; // dispositions before the wait
bool handled[SIGNAL_COUNT];                     // whether the wait handles each signal

void OnSignal(int signo);

void Handle(int i) {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(HANDLED_SIGNALS[i], &action, nullptr);
}

// Restores the terminal, then lets the signal do what it would have done:
// end the program, or stop it and take up the wait again when continued.
void OnSignal(int signo) {
    int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        if (HANDLED_SIGNALS[i] != signo)
            continue;
        sigaction(signo, &previousActions[i], nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signo);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(signo);
        // Still running: the signal stopped the program and it was continued.
        Handle(i);
        tcsetattr(STDIN_FILENO, TCSANOW, &keystrokeSettings);
    }
    errno = saved_errno;
}

// One byte of standard input; with a timeout (milliseconds), only if it comes
// in time. False at the end of the input or on an error.
bool ReadByte(unsigned char *byte, int timeout) {
    if (timeout >= 0) {
        pollfd ready = {STDIN_FILENO, POLLIN, 0};
        int n;
        do {
            n = poll(&ready, 1, timeout);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
    }
    for (;;) {
        ssize_t n = read(STDIN_FILENO, byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// The bytes of the key that began with first, as far as they have come: a
// control sequence (ESC [ ... final byte), an SS3 key (ESC O x), an Alt key
// (ESC x), or the rest of a UTF-8 character.
void ReadRestOfKey(unsigned char first) {
    unsigned char byte;
    if (first == 0x1B) {
        if (!ReadByte(&byte, FOLLOW_MILLISECONDS))
            return;
        if (byte == 'O') {
            ReadByte(&byte, FOLLOW_MILLISECONDS);
        } else if (byte == '[') {
            for (int i = 0; i < LONGEST_SEQUENCE && ReadByte(&byte, FOLLOW_MILLISECONDS); ++i) {
                // The Linux console's F1 to F5 are ESC [ [ A to ESC [ [ E.
                if (i == 0 && byte == '[')
                    continue;
                if (byte >= 0x40 && byte <= 0x7E)
                    return;
            }
        }
        return;
    }
    int continuation = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    while (continuation-- > 0 && ReadByte(&byte, FOLLOW_MILLISECONDS)) {
    }
}

} // namespace

void WaitForKeystroke() {
    unsigned char byte;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        ReadByte(&byte, -1);
        return;
    }
    keystrokeSettings = savedSettings;
    keystrokeSettings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keystrokeSettings.c_cc[VMIN] = 1;
    keystrokeSettings.c_cc[VTIME] = 0;

    // A signal that the program ignores stays ignored.
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        sigaction(HANDLED_SIGNALS[i], nullptr, &previousActions[i]);
        handled[i] = previousActions[i].sa_handler != SIG_IGN;
        if (handled[i])
            Handle(i);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &keystrokeSettings);
    if (ReadByte(&byte, -1))
        ReadRestOfKey(byte);
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (handled[i])
            sigaction(HANDLED_SIGNALS[i], &previousActions[i], nullptr);
}
