// SPDX-License-Identifier: ISC
#include "dosenv_console.h"

#include "dosenv_console_input.h"
#include "dosenv_console_output.h"
#include "dosenv_descriptors.h"

#include <cstdio>

namespace {

bool started = false;      // the console has been looked for
bool mouse_wanted = false; // mouse reporting was asked for

HANDLE output_console() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode))
        return nullptr;
    return output;
}

// A console taken anew starts with empty queues.
void reset_queues() {
    dosenv_console_drop_keys();
    dosenv_console_drop_mouse();
}

} // namespace

bool dosenv_console_open() {
    if (started)
        return dosenv_console_input() != nullptr;
    started = true;
    // Keys only for someone who sees the pages: with the output going into
    // a file or a pipe, nothing waits.
    if (output_console() == nullptr || !dosenv_console_input_take_keyboard(false))
        return false;
    mouse_wanted = false;
    reset_queues();
    dosenv_console_input_enter_mode();
    return true;
}

bool dosenv_console_mouse_supported() {
    DWORD buttons = 0;
    return dosenv_console_has_keyboard() && GetNumberOfConsoleMouseButtons(&buttons) && buttons > 0;
}

void dosenv_console_mouse_reporting(bool on) {
    if (!dosenv_console_open() || on == mouse_wanted)
        return;
    mouse_wanted = on;
    dosenv_console_input_mouse(on);
}

DosenvScreenSize dosenv_console_screen_size() {
    return dosenv_screen_size(DOSENV_STANDARD_OUTPUT);
}

void dosenv_console_clear_screen() {
    HANDLE output = output_console();
    if (output == nullptr)
        return;
    std::fflush(stdout);
    // The window's rows blank in the colours the text is written in, the
    // cursor at its top left; what lies above the window stays, as a
    // terminal keeps what scrolled off its screen.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    COORD top = {0, info.srWindow.Top};
    DWORD cells = static_cast<DWORD>(info.dwSize.X) *
                  static_cast<DWORD>(info.srWindow.Bottom - info.srWindow.Top + 1);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', cells, top, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, cells, top, &done);
    SetConsoleCursorPosition(output, top);
    dosenv_console_output_forget();
}

void dosenv_console_restore() {
    dosenv_console_input_leave_mode();
    mouse_wanted = false;
    dosenv_console_input_mouse(false);
}

bool dosenv_console_attach(HANDLE input) {
    dosenv_console_detach();
    if (!dosenv_console_input_take(input, false))
        return false;
    mouse_wanted = false;
    reset_queues();
    dosenv_console_input_enter_mode();
    return true;
}

void dosenv_console_detach() {
    dosenv_console_restore();
    dosenv_console_input_release();
    started = true;
    reset_queues();
}
