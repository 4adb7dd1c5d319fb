// SPDX-License-Identifier: ISC
#include "dosenv_keys.h"

#include "dosenv_clock.h"
#include "dosenv_console_input.h"
#include "dosenv_console_records.h"

namespace {

constexpr int PENDING_SIZE = 64;

DosenvInputEvent pending[PENDING_SIZE]; // read from the console, not yet taken
int pending_head = 0;
int pending_count = 0;
DWORD mouse_buttons = 0; // the buttons down in the last mouse record
bool hung_up = false;    // the console has gone: nothing more will come

// The top left cell of the window that shows standard output, from which
// the mouse's cells are counted.
COORD window_origin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return {info.srWindow.Left, info.srWindow.Top};
    return {0, 0};
}

void push(const DosenvInputEvent &event) {
    pending[(pending_head + pending_count++) % PENDING_SIZE] = event;
}

// Reads what the console holds, without waiting, as far as there is room
// for its events (keep set) or dropping them. The number of events the
// records made; -1 when there is no console or it has gone.
int read_records(bool keep) {
    HANDLE input = dosenv_console_input();
    if (input == nullptr || hung_up)
        return -1;
    int made = 0;
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input, &waiting)) {
            hung_up = true;
            return -1;
        }
        int room = PENDING_SIZE - pending_count;
        if (waiting == 0 || (keep && room < DOSENV_RECORD_EVENTS_MAX))
            return made;
        INPUT_RECORD records[16];
        DWORD wanted = waiting < 16 ? waiting : 16;
        if (keep && wanted > static_cast<DWORD>(room / DOSENV_RECORD_EVENTS_MAX))
            wanted = static_cast<DWORD>(room / DOSENV_RECORD_EVENTS_MAX);
        DWORD got = 0;
        if (!ReadConsoleInputW(input, records, wanted, &got)) {
            hung_up = true;
            return -1;
        }
        COORD window = {0, 0};
        bool window_known = false;
        for (DWORD i = 0; i < got; ++i) {
            if (records[i].EventType == MOUSE_EVENT && !window_known) {
                window = window_origin();
                window_known = true;
            }
            DosenvInputEvent events[DOSENV_RECORD_EVENTS_MAX];
            int n = dosenv_record_events(records[i], &mouse_buttons, window, events,
                                         DOSENV_RECORD_EVENTS_MAX);
            made += n;
            for (int e = 0; keep && e < n; ++e)
                push(events[e]);
        }
    }
}

// Waits until the console holds a record, at most timeout_ms (INFINITE: as
// long as it takes); false when there is no console to wait on.
bool wait_for_records(DWORD timeout_ms) {
    HANDLE input = dosenv_console_input();
    if (input == nullptr || hung_up)
        return false;
    if (WaitForSingleObject(input, timeout_ms) == WAIT_FAILED) {
        hung_up = true;
        return false;
    }
    return true;
}

// Waits for the next event; false when the console has gone first.
bool next_event(DosenvInputEvent *event) {
    while (!dosenv_key_take_event(event))
        if (!dosenv_key_wait_event())
            return false;
    return true;
}

} // namespace

bool dosenv_key_take_event(DosenvInputEvent *event) {
    if (pending_count == 0)
        read_records(true);
    if (pending_count == 0)
        return false;
    *event = pending[pending_head];
    pending_head = (pending_head + 1) % PENDING_SIZE;
    --pending_count;
    return true;
}

bool dosenv_key_wait_event() {
    if (pending_count > 0)
        return dosenv_console_input() != nullptr;
    return wait_for_records(INFINITE);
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
    return true;
}

void dosenv_key_drop_until_quiet(int quiet_ms, int limit_ms) {
    const long long start = dosenv_clock_ms();
    const long long until = limit_ms >= 0 ? start + limit_ms : -1;
    pending_head = pending_count = 0;
    long long last_input = start;
    for (;;) {
        int made = read_records(false);
        if (made < 0)
            return;
        long long now = dosenv_clock_ms();
        if (made > 0)
            last_input = now;
        long long end = last_input + quiet_ms;
        if (until >= 0 && until < end)
            end = until;
        if (now >= end)
            return;
        // Records that make no event (a key's release) come meanwhile and
        // end the wait early; the quiet is counted from the last input.
        if (!wait_for_records(static_cast<DWORD>(end - now)))
            return;
    }
}

void dosenv_key_drop_after_wait() {
    dosenv_key_drop_until_quiet(DOSENV_QUIET_MS, DOSENV_DROP_LIMIT_MS);
}

bool dosenv_key_wait_on_standard_input(DosenvInputEvent *event) {
    HANDLE standard = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    bool console =
        standard != nullptr && standard != INVALID_HANDLE_VALUE && GetConsoleMode(standard, &mode);
    if (!console ||
        (dosenv_console_input() == nullptr && !dosenv_console_input_take_keyboard(true))) {
        // One byte of standard input, if there is one; nothing at its end.
        unsigned char byte = 0;
        DWORD got = 0;
        if (standard != nullptr && standard != INVALID_HANDLE_VALUE)
            ReadFile(standard, &byte, 1, &got, nullptr);
        return false;
    }
    dosenv_console_input_enter_mode();
    bool read = dosenv_key_read_keystroke(event);
    if (read)
        dosenv_key_drop_after_wait();
    dosenv_console_input_leave_mode();
    return read;
}

void dosenv_key_forget() {
    pending_head = pending_count = 0;
    mouse_buttons = 0;
    hung_up = false;
}
