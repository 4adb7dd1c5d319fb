// SPDX-License-Identifier: ISC
#include "dosenv_keys.h"

#include "dosenv_clock.h"
#include "dosenv_posix.h"
#include "dosenv_tty.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

unsigned char ahead[256];             // read from the terminal, not yet taken
std::size_t ahead_length = 0;         // bytes in ahead
long long partial_since = -1;         // when ahead was first seen to hold only a sequence's start
bool hung_up = false;                 // the terminal's input has ended
const DosenvKeyTable *keys = nullptr; // the program's table; null: common_keys
DosenvKeyTable common_keys;
bool common_keys_built = false;

const DosenvKeyTable *key_table() {
    if (keys != nullptr)
        return keys;
    if (!common_keys_built) {
        common_keys.count = 0;
        dosenv_key_table_add_fallbacks(&common_keys);
        common_keys_built = true;
    }
    return &common_keys;
}

// Reads from the terminal itself, without waiting: the count, 0 when
// nothing has come, -1 when there is no terminal or it has hung up.
long read_terminal(unsigned char *bytes, std::size_t size) {
    int fd = dosenv_tty_input();
    if (fd < 0)
        return -1;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        int n = poll(&ready, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return 0;
        if (n > 0 && (ready.revents & POLLIN) != 0) {
            ssize_t got = read(fd, bytes, size);
            if (got > 0)
                return got;
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
        }
        // Hung up, no longer a terminal, or the end of its input.
        hung_up = true;
        return -1;
    }
}

void consume(std::size_t count) {
    std::memmove(ahead, ahead + count, ahead_length - count);
    ahead_length -= count;
    partial_since = -1;
}

// Waits for the next event; false when the terminal has gone first.
bool next_event(DosenvInputEvent *event) {
    while (!dosenv_key_take_event(event))
        if (!dosenv_key_wait_event())
            return false;
    return true;
}

} // namespace

DosenvInput dosenv_key_wait(int timeout_ms) {
    int fd = dosenv_tty_input();
    if (fd < 0)
        return DOSENV_INPUT_NONE;
    if (ahead_length > 0)
        return DOSENV_INPUT_READY;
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
    if (dosenv_tty_input() < 0)
        return -1;
    if (ahead_length > 0) {
        std::size_t n = size < ahead_length ? size : ahead_length;
        std::memcpy(bytes, ahead, n);
        consume(n);
        return static_cast<long>(n);
    }
    return read_terminal(bytes, size);
}

void dosenv_key_use_table(const DosenvKeyTable *table) {
    keys = table;
}

bool dosenv_key_take_event(DosenvInputEvent *event) {
    if (dosenv_tty_input() < 0)
        return false;
    for (;;) {
        if (ahead_length > 0) {
            // A start that cannot grow any more (the buffer is full, the
            // terminal has gone) or has waited its time is taken as it is.
            bool settle =
                hung_up || ahead_length == sizeof ahead ||
                (partial_since >= 0 && dosenv_clock_ms() - partial_since >= DOSENV_SEQUENCE_MS);
            std::size_t used = dosenv_key_decode(key_table(), ahead, ahead_length, settle, event);
            if (used > 0) {
                consume(used);
                return true;
            }
        }
        long n = hung_up ? -1 : read_terminal(ahead + ahead_length, sizeof ahead - ahead_length);
        if (n < 0 && ahead_length > 0)
            continue; // settled now
        if (n <= 0) {
            if (ahead_length > 0 && partial_since < 0)
                partial_since = dosenv_clock_ms();
            return false;
        }
        ahead_length += static_cast<std::size_t>(n);
    }
}

bool dosenv_key_wait_event() {
    int fd = dosenv_tty_input();
    if (fd < 0 || hung_up)
        return false;
    int timeout = -1;
    if (ahead_length > 0) {
        if (partial_since < 0)
            return true; // a whole event may be there already
        long long left = DOSENV_SEQUENCE_MS - (dosenv_clock_ms() - partial_since);
        timeout = left > 0 ? static_cast<int>(left) + 1 : 0;
    }
    pollfd ready{fd, POLLIN, 0};
    // However it ends (input, the time up, a signal, a hang-up), the caller
    // takes what there is and looks again.
    poll(&ready, 1, timeout);
    return true;
}

bool dosenv_key_hung_up() {
    return hung_up;
}

bool dosenv_key_read_keystroke(DosenvInputEvent *event) {
    DosenvInputEvent first{};
    if (!next_event(&first))
        return false;
    if (event != nullptr)
        *event = first;
    // Alt and a key: the terminal sends ESC and then the key's own bytes,
    // together. A lone Escape key has nothing behind it.
    DosenvInputEvent rest{};
    if (first.kind == DOSENV_EVENT_KEY && first.key == DOSENV_KEY_ESC && ahead_length > 0)
        next_event(&rest);
    return true;
}

void dosenv_key_drop_until_quiet(int quiet_ms, int limit_ms) {
    const long long until = limit_ms >= 0 ? dosenv_clock_ms() + limit_ms : -1;
    unsigned char dropped[4096]; // as much as the terminal holds: a paste goes in few reads
    for (;;) {
        int wait_ms = quiet_ms;
        if (until >= 0) {
            long long left = until - dosenv_clock_ms();
            if (left <= 0)
                return;
            if (left < wait_ms)
                wait_ms = static_cast<int>(left);
        }
        long n = dosenv_key_read(dropped, sizeof dropped);
        if (n < 0)
            return;
        if (n > 0)
            continue;
        DosenvInput ready = dosenv_key_wait(wait_ms);
        if (ready == DOSENV_INPUT_NONE)
            return;
        if (ready == DOSENV_INPUT_TIMEOUT && wait_ms == quiet_ms)
            return; // quiet for long enough (or a signal: the drop ends with it, as before)
    }
}

void dosenv_key_drop_after_wait() {
    dosenv_key_drop_until_quiet(DOSENV_QUIET_MS, DOSENV_DROP_LIMIT_MS);
}

bool dosenv_key_wait_on_standard_input(DosenvInputEvent *event) {
    if (!isatty(STDIN_FILENO) ||
        (dosenv_tty_input() < 0 && !dosenv_tty_take(STDIN_FILENO, -1, false))) {
        // One byte of standard input, if there is one; nothing at its end.
        unsigned char byte;
        while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        return false;
    }
    dosenv_tty_enter_mode();
    bool read = dosenv_key_read_keystroke(event);
    if (read)
        dosenv_key_drop_after_wait();
    dosenv_tty_leave_mode();
    return read;
}

void dosenv_key_forget() {
    ahead_length = 0;
    partial_since = -1;
    hung_up = false;
}
