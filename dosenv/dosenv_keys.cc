// SPDX-License-Identifier: ISC
#include "dosenv_keys.h"

#include "dosenv_tty.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int LONGEST_SEQUENCE = 32;

// One byte, if it comes within timeout_ms (-1: however long it takes).
bool read_byte(unsigned char *byte, int timeout_ms) {
    for (;;) {
        DosenvInput ready = dosenv_key_wait(timeout_ms);
        if (ready == DOSENV_INPUT_NONE)
            return false;
        // An interrupted wait without a limit waits again.
        if (ready == DOSENV_INPUT_TIMEOUT && timeout_ms >= 0)
            return false;
        long n = dosenv_key_read(byte, 1);
        if (n == 1)
            return true;
        if (n < 0)
            return false;
    }
}

// The bytes of the key that began with first, as far as they come in time.
void read_rest_of_key(unsigned char first) {
    unsigned char byte;
    if (first == 0x1B) {
        if (!read_byte(&byte, DOSENV_SEQUENCE_MS))
            return;
        if (byte == 'O') {
            read_byte(&byte, DOSENV_SEQUENCE_MS);
        } else if (byte == '[') {
            for (int i = 0; i < LONGEST_SEQUENCE && read_byte(&byte, DOSENV_SEQUENCE_MS); ++i) {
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
    while (continuation-- > 0 && read_byte(&byte, DOSENV_SEQUENCE_MS)) {
    }
}

} // namespace

DosenvInput dosenv_key_wait(int timeout_ms) {
    int fd = dosenv_tty_input();
    if (fd < 0)
        return DOSENV_INPUT_NONE;
    pollfd ready{fd, POLLIN, 0};
    int n = poll(&ready, 1, timeout_ms);
    if (n < 0)
        return errno == EINTR ? DOSENV_INPUT_TIMEOUT : DOSENV_INPUT_NONE;
    if (n == 0)
        return DOSENV_INPUT_TIMEOUT;
    if ((ready.revents & POLLIN) == 0)
        return DOSENV_INPUT_NONE; // hung up, or no longer a terminal
    return DOSENV_INPUT_READY;
}

long dosenv_key_read(unsigned char *bytes, std::size_t size) {
    int fd = dosenv_tty_input();
    if (fd < 0)
        return -1;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        int n = poll(&ready, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            return 0;
        if ((ready.revents & POLLIN) == 0)
            return -1;
        ssize_t got = read(fd, bytes, size);
        if (got > 0)
            return got;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1; // the end of the input: the terminal has gone
    }
}

bool dosenv_key_read_keystroke() {
    unsigned char first;
    if (!read_byte(&first, -1))
        return false;
    read_rest_of_key(first);
    return true;
}

void dosenv_key_drop_until_quiet(int quiet_ms) {
    unsigned char dropped[512];
    for (;;) {
        long n = dosenv_key_read(dropped, sizeof dropped);
        if (n < 0)
            return;
        if (n > 0)
            continue;
        DosenvInput ready = dosenv_key_wait(quiet_ms);
        if (ready != DOSENV_INPUT_READY)
            return;
    }
}
