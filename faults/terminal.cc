// SPDX-License-Identifier: ISC
#include "terminal.h"

#include "dosenv_keys.h"
#include "dosenv_screen_rows.h"
#include "dosenv_terminfo.h"
#include "dosenv_tty.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

constexpr int KEY_QUEUE_SIZE = 15;
constexpr int MOUSE_QUEUE_SIZE = 64;
constexpr std::size_t MODE_STRING_SIZE = 64;
constexpr std::size_t CLEAR_SIZE = 64;

// Mode 1000 reports button presses and releases, and 1006 selects the "ESC [ <" form of the
// reports. Turning off goes in the reverse order.
const char mouse_on_sequence[] = "\033[?1000h\033[?1006h";
const char mouse_off_sequence[] = "\033[?1006l\033[?1000l";

// Stays set when no terminal was found, so the search is not repeated.
bool started = false;      // the terminal has been looked for
bool mouse_wanted = false; // mouse reporting was asked for

char keypad_on[MODE_STRING_SIZE];  // smkx, rendered
char keypad_off[MODE_STRING_SIZE]; // rmkx, rendered

DosenvKeyTable keys_table; // the terminal's keys, from terminfo, then the common ones

// Both queues are rings: the oldest entry is at head, and the next goes to (head + count) % size.
// With head 13 and count 4 the keys lie in slots 13, 14, 0 and 1, and the next goes to slot 2.
uint16_t key_queue[KEY_QUEUE_SIZE];
int key_head = 0;
int key_count = 0;
DosenvMouseReport mouse_queue[MOUSE_QUEUE_SIZE];
int mouse_head = 0;
int mouse_count = 0;

struct KeyCapability {
    const char *name;
    uint16_t key;
};

const KeyCapability key_capabilities[] = {
    {"kf1", 0x3B00},
    {"kf2", 0x3C00},
    {"kf3", 0x3D00},
    {"kf4", 0x3E00},
    {"kf5", 0x3F00},
    {"kf6", 0x4000},
    {"kf7", 0x4100},
    {"kf8", 0x4200},
    {"kf9", 0x4300},
    {"kf10", 0x4400},
    {"kf11", 0x8500},
    {"kf12", 0x8600},
    {"kcuu1", DOSENV_KEY_UP},
    {"kcud1", DOSENV_KEY_DOWN},
    {"kcub1", DOSENV_KEY_LEFT},
    {"kcuf1", DOSENV_KEY_RIGHT},
    {"khome", DOSENV_KEY_HOME},
    {"kend", DOSENV_KEY_END},
    {"kpp", DOSENV_KEY_PGUP},
    {"knp", DOSENV_KEY_PGDN},
    {"kich1", DOSENV_KEY_INS},
    {"kdch1", DOSENV_KEY_DEL},
    {"kent", DOSENV_KEY_ENTER},
    {"kbs", DOSENV_KEY_BACKSPACE},
};

void build_key_table() {
    // Starting from an empty table keeps the keys of a terminal used earlier out of this one's.
    keys_table.count = 0;
    for (const KeyCapability &k : key_capabilities)
        dosenv_key_table_add(&keys_table, dosenv_terminfo_string(k.name), k.key);
    dosenv_key_table_add_fallbacks(&keys_table);
    dosenv_key_use_table(&keys_table);
}

// What entering and leaving FAULTS' mode write besides the settings: the
// keypad's mode, and mouse reporting once it is wanted.
void update_sequences() {
    char enter[DOSENV_TTY_SEQUENCE_SIZE];
    char leave[DOSENV_TTY_SEQUENCE_SIZE];
    // With the mouse wanted, entering writes the keypad sequence and then the mouse's, and leaving
    // writes them in the opposite order; otherwise only the keypad's are written.
    std::snprintf(enter, sizeof enter, "%s%s", keypad_on, mouse_wanted ? mouse_on_sequence : "");
    std::snprintf(leave, sizeof leave, "%s%s", mouse_wanted ? mouse_off_sequence : "", keypad_off);
    dosenv_tty_set_sequences(enter, leave);
}

void reset_queues() {
    key_head = key_count = 0;
    mouse_head = mouse_count = 0;
}

// Sets up the terminal the layer has just taken and enters FAULTS' mode.
bool use_terminal() {
    int fd = dosenv_tty_input();
    mouse_wanted = false;
    reset_queues();
    // The description has to be loaded before the key table is built and the keypad strings are
    // rendered, as both are looked up in it.
    dosenv_terminfo_load(fd, true);
    build_key_table();
    // A terminal that cannot be controlled is sent no sequence at all.
    keypad_on[0] = keypad_off[0] = '\0';
    if (dosenv_terminfo_controllable()) {
        dosenv_terminfo_render("smkx", keypad_on, sizeof keypad_on);
        dosenv_terminfo_render("rmkx", keypad_off, sizeof keypad_off);
    }
    // Must come before entering the mode, which writes the sequences set here.
    update_sequences();
    dosenv_tty_enter_mode();
    return true;
}

bool start() {
    // Only the first call looks for a terminal. Later ones just tell whether there is an input, so
    // after a failure the answer stays false until term_attach supplies one.
    if (started)
        return dosenv_tty_input() >= 0;
    started = true;
    // Keys only for someone who sees the pages: with the output going into
    // a file or a pipe, nothing waits.
    if (!isatty(STDOUT_FILENO) || !dosenv_tty_take_keyboard(false))
        return false;
    return use_terminal();
}

void push_event(const DosenvInputEvent &event) {
    if (event.kind == DOSENV_EVENT_KEY) {
        // When the queue is full the new key is lost and the 15 typed earlier stay.
        if (key_count < KEY_QUEUE_SIZE)
            key_queue[(key_head + key_count++) % KEY_QUEUE_SIZE] = event.key;
    } else if (event.kind == DOSENV_EVENT_MOUSE) {
        // Here the oldest report gives way, so the latest state of the buttons gets through. With
        // head 0 and 64 queued, head moves to 1 and the new report takes slot (1 + 63) % 64 = 0.
        if (mouse_count == MOUSE_QUEUE_SIZE) {
            mouse_head = (mouse_head + 1) % MOUSE_QUEUE_SIZE;
            --mouse_count;
        }
        mouse_queue[(mouse_head + mouse_count++) % MOUSE_QUEUE_SIZE] = event.mouse;
    }
}

} // namespace

bool term_has_keyboard() {
    return start() && !dosenv_key_hung_up();
}

void term_pump() {
    if (!start())
        return;
    // Keys and mouse reports arrive mixed in one stream. Everything available is sorted into the
    // two queues, so asking for one kind does not lose the other.
    DosenvInputEvent event{};
    while (dosenv_key_take_event(&event))
        push_event(event);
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
    // Forgets only the keys already decoded, unlike term_drop_input, which also goes after input
    // not yet taken from the terminal.
    key_head = key_count = 0;
}

bool term_take_mouse(DosenvMouseReport *report) {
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

void term_drop_input() {
    reset_queues();
    if (start() && !dosenv_key_hung_up())
        dosenv_key_drop_after_wait();
}

bool term_wait_input(bool for_keys, bool for_mouse) {
    if (!term_has_keyboard())
        return false;
    // Input that has already arrived must be queued before the check, or the wait could begin with
    // a key at hand.
    term_pump();
    if ((for_keys && key_count > 0) || (for_mouse && mouse_count > 0))
        return true;
    return dosenv_key_wait_event(); // whatever it ends with, the caller looks again
}

uint16_t term_read_key() {
    // A wait may end with a mouse report or without a complete key, so the loop looks again. It
    // gives 0 only when the wait reports failure.
    for (;;) {
        term_pump();
        if (key_count > 0)
            return term_take_key();
        if (!term_wait_input(true, false))
            return 0;
    }
}

bool term_mouse_supported() {
    if (!term_has_keyboard() || !dosenv_terminfo_controllable())
        return false;
    if (dosenv_terminfo_string("kmous") != nullptr || dosenv_terminfo_string("XM") != nullptr)
        return true;
    const char *term = std::getenv("TERM");
    if (term == nullptr)
        return false;
    // Only the beginning is compared, so "xterm-256color" counts as xterm, while "vt100" matches
    // none of them.
    for (const char *kind : {"xterm", "tmux", "screen", "rxvt"})
        if (std::strncmp(term, kind, std::strlen(kind)) == 0)
            return true;
    return false;
}

void term_mouse_reporting(bool on) {
    if (!start() || on == mouse_wanted)
        return;
    mouse_wanted = on;
    // The stored sequences change even outside the mode, so the next entry turns reporting on or
    // off by itself; only a terminal already in the mode needs the direct write below.
    update_sequences();
    if (dosenv_tty_in_mode())
        dosenv_tty_write(on ? mouse_on_sequence : mouse_off_sequence);
}

void term_screen_size(int *width, int *height) {
    DosenvScreenSize size = dosenv_screen_size(start() ? dosenv_tty_input() : STDOUT_FILENO);
    *width = size.columns;
    *height = size.rows;
}

void term_clear_screen() {
    if (!isatty(STDOUT_FILENO))
        return;
    dosenv_terminfo_load(start() ? dosenv_tty_input() : STDOUT_FILENO);
    // Where the screen cannot be cleared, the next page starts on a row of
    // its own.
    char clear[CLEAR_SIZE] = "\n";
    if (dosenv_terminfo_controllable())
        dosenv_terminfo_render("clear", clear, sizeof clear);
    std::fputs(clear, stdout);
    std::fflush(stdout);
}

void term_restore() {
    // The mode is left while the stored sequences still turn the mouse off. Clearing mouse_wanted
    // and rebuilding them first would leave the terminal reporting.
    dosenv_tty_leave_mode();
    mouse_wanted = false;
    update_sequences();
}

bool term_attach(int fd) {
    // Lets go of the terminal in use, restoring it, before another is taken.
    term_detach();
    return dosenv_tty_take(fd, fd, false) && use_terminal();
}

void term_detach() {
    term_restore();
    dosenv_tty_release();
    // Keeps start() from looking for a keyboard after a detach: with no input held it then answers
    // false.
    started = true;
    reset_queues();
}
