// SPDX-License-Identifier: ISC
#include "dosenv_console.h"

#include "dosenv_keys.h"
#include "dosenv_posix.h"
#include "dosenv_terminfo.h"
#include "dosenv_tty.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

constexpr std::size_t MODE_STRING_SIZE = 64;
constexpr std::size_t CLEAR_SIZE = 64;

const char mouse_on_sequence[] = "\033[?1000h\033[?1006h";
const char mouse_off_sequence[] = "\033[?1006l\033[?1000l";

bool started = false;      // the terminal has been looked for
bool mouse_wanted = false; // mouse reporting was asked for

char keypad_on[MODE_STRING_SIZE];  // smkx, rendered
char keypad_off[MODE_STRING_SIZE]; // rmkx, rendered

DosenvKeyTable keys_table; // the terminal's keys, from terminfo, then the common ones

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
    keys_table.count = 0;
    for (const KeyCapability &k : key_capabilities)
        dosenv_key_table_add(&keys_table, dosenv_terminfo_string(k.name), k.key);
    dosenv_key_table_add_fallbacks(&keys_table);
    dosenv_key_use_table(&keys_table);
}

// What entering and leaving the program's mode write besides the settings: the
// keypad's mode, and mouse reporting once it is wanted.
void update_sequences() {
    char enter[DOSENV_TTY_SEQUENCE_SIZE];
    char leave[DOSENV_TTY_SEQUENCE_SIZE];
    std::snprintf(enter, sizeof enter, "%s%s", keypad_on, mouse_wanted ? mouse_on_sequence : "");
    std::snprintf(leave, sizeof leave, "%s%s", mouse_wanted ? mouse_off_sequence : "", keypad_off);
    dosenv_tty_set_sequences(enter, leave);
}

// A terminal taken anew starts with empty queues.
void reset_queues() {
    dosenv_console_drop_keys();
    dosenv_console_drop_mouse();
}

// Sets up the terminal the layer has just taken and enters the program's mode.
bool use_terminal() {
    int fd = dosenv_tty_input();
    mouse_wanted = false;
    reset_queues();
    dosenv_terminfo_load(fd, true);
    build_key_table();
    // A terminal that cannot be controlled is sent no sequence at all.
    keypad_on[0] = keypad_off[0] = '\0';
    if (dosenv_terminfo_controllable()) {
        dosenv_terminfo_render("smkx", keypad_on, sizeof keypad_on);
        dosenv_terminfo_render("rmkx", keypad_off, sizeof keypad_off);
    }
    update_sequences();
    dosenv_tty_enter_mode();
    return true;
}

} // namespace

bool dosenv_console_open() {
    if (started)
        return dosenv_tty_input() >= 0;
    started = true;
    // Keys only for someone who sees the pages: with the output going into
    // a file or a pipe, nothing waits.
    if (!isatty(STDOUT_FILENO) || !dosenv_tty_take_keyboard(false))
        return false;
    return use_terminal();
}

bool dosenv_console_mouse_supported() {
    if (!dosenv_console_has_keyboard() || !dosenv_terminfo_controllable())
        return false;
    if (dosenv_terminfo_string("kmous") != nullptr || dosenv_terminfo_string("XM") != nullptr)
        return true;
    const char *term = std::getenv("TERM");
    if (term == nullptr)
        return false;
    for (const char *kind : {"xterm", "tmux", "screen", "rxvt"})
        if (std::strncmp(term, kind, std::strlen(kind)) == 0)
            return true;
    return false;
}

void dosenv_console_mouse_reporting(bool on) {
    if (!dosenv_console_open() || on == mouse_wanted)
        return;
    mouse_wanted = on;
    update_sequences();
    if (dosenv_tty_in_mode())
        dosenv_tty_write(on ? mouse_on_sequence : mouse_off_sequence);
}

DosenvScreenSize dosenv_console_screen_size() {
    return dosenv_screen_size_of(dosenv_console_open() ? dosenv_tty_input() : STDOUT_FILENO);
}

void dosenv_console_clear_screen() {
    if (!isatty(STDOUT_FILENO))
        return;
    dosenv_terminfo_load(dosenv_console_open() ? dosenv_tty_input() : STDOUT_FILENO);
    // Where the screen cannot be cleared, the next page starts on a row of
    // its own.
    char clear[CLEAR_SIZE] = "\n";
    if (dosenv_terminfo_controllable())
        dosenv_terminfo_render("clear", clear, sizeof clear);
    std::fputs(clear, stdout);
    std::fflush(stdout);
}

void dosenv_console_restore() {
    dosenv_tty_leave_mode();
    mouse_wanted = false;
    update_sequences();
}

bool dosenv_console_attach(int fd) {
    dosenv_console_detach();
    return dosenv_tty_take(fd, fd, false) && use_terminal();
}

void dosenv_console_detach() {
    dosenv_console_restore();
    dosenv_tty_release();
    started = true;
    reset_queues();
}
