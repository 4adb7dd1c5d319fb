// SPDX-License-Identifier: ISC
#include "dosenv_console_input.h"

#include "dosenv_signals.h"

#include <cstdlib>

namespace {

HANDLE input = nullptr;    // records come from here; null: no console taken
bool owned = false;        // input was opened here
DWORD saved_mode = 0;      // the mode found when the console was taken
bool mouse_wanted = false; // the program's mode reports the mouse

volatile LONG mode_on = 0; // the program's mode is in force

// Records as they come, Ctrl-C still the console's; the mouse the
// program's when it is wanted. Keys come as keys, never as the sequences
// of a terminal.
DWORD program_mode() {
    DWORD mode = saved_mode &
                 ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                     ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT;
    if (mouse_wanted) {
        mode |= ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
        mode &= ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE);
    }
    return mode;
}

// Also the cleanup step of a console event, on the handler's thread.
void leave_mode() {
    if (InterlockedExchange(&mode_on, 0) != 0 && input != nullptr)
        SetConsoleMode(input, saved_mode);
}

void restore_at_exit() {
    leave_mode();
}

void install_handlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    dosenv_signals_add_cleanup(leave_mode);
    std::atexit(restore_at_exit);
}

} // namespace

bool dosenv_console_input_take(HANDLE handle, bool owns) {
    dosenv_console_input_release();
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        if (owns && handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        return false;
    }
    input = handle;
    owned = owns;
    saved_mode = mode;
    mouse_wanted = false;
    install_handlers();
    return true;
}

bool dosenv_console_input_take_keyboard(bool stdin_only) {
    HANDLE standard = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (standard != nullptr && standard != INVALID_HANDLE_VALUE && GetConsoleMode(standard, &mode))
        return dosenv_console_input_take(standard, false);
    if (stdin_only)
        return false;
    // Standard input is a file or a pipe: the keys of the console that the
    // program shows its pages in.
    HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    return dosenv_console_input_take(console, true);
}

HANDLE dosenv_console_input() {
    return input;
}

void dosenv_console_input_mouse(bool on) {
    mouse_wanted = on;
    if (mode_on != 0 && input != nullptr)
        SetConsoleMode(input, program_mode());
}

void dosenv_console_input_enter_mode() {
    if (input == nullptr || mode_on != 0)
        return;
    mode_on = 1;
    SetConsoleMode(input, program_mode());
}

void dosenv_console_input_leave_mode() {
    leave_mode();
}

bool dosenv_console_input_in_mode() {
    return mode_on != 0;
}

void dosenv_console_input_release() {
    leave_mode();
    if (owned && input != nullptr)
        CloseHandle(input);
    input = nullptr;
    owned = false;
    mouse_wanted = false;
    dosenv_key_forget();
}
