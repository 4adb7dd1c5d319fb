// SPDX-License-Identifier: ISC
#include "dosenv_prompt.h"

#include "dosenv_console_output.h"
#include "dosenv_signals.h"

#include <cstdio>
#include <cstring>

namespace {

bool asked = false;     // dosenv_prompt_available has looked
bool available = false; // and found that a prompt can be shown

HANDLE volatile shown_on = nullptr; // the console that shows the prompt; null: none does
SHORT volatile shown_row = 0;       // its row there
WORD volatile page_colours = 0;     // the colours of the text around it

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

HANDLE output() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

// The row blank in the page's colours, the cursor at its start.
void erase_row(HANDLE console, SHORT row, WORD colours) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    DWORD width = 80;
    if (GetConsoleScreenBufferInfo(console, &info))
        width = static_cast<DWORD>(info.dwSize.X);
    COORD start = {0, row};
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', width, start, &done);
    FillConsoleOutputAttribute(console, colours, width, start, &done);
    SetConsoleCursorPosition(console, start);
}

// A console event that ends the program during a wait takes the prompt
// away first, so that the shell's prompt follows on a row of its own.
void erase_on_signal() {
    HANDLE console = shown_on;
    if (console != nullptr)
        erase_row(console, shown_row, page_colours);
}

// Reverse video: the page's colours with foreground and background
// swapped.
WORD reversed(WORD colours) {
    return static_cast<WORD>((colours & 0xFF00) | ((colours & 0x0F) << 4) |
                             ((colours & 0xF0) >> 4));
}

} // namespace

bool dosenv_prompt_available() {
    if (!asked) {
        asked = true;
        available = is_console(output()) && is_console(GetStdHandle(STD_INPUT_HANDLE));
    }
    return available;
}

void dosenv_prompt_show(const char *text, int columns) {
    int length = static_cast<int>(std::strlen(text));
    if (length > columns - 1)
        length = columns > 1 ? columns - 1 : 0;
    // Only a prompt that a console event could leave behind needs the
    // handler.
    dosenv_signals_add_cleanup(erase_on_signal);
    std::fflush(stdout);
    HANDLE console = output();
    dosenv_console_output_text(console, "\n");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return;
    page_colours = info.wAttributes;
    shown_row = info.dwCursorPosition.Y;
    SetConsoleTextAttribute(console, reversed(info.wAttributes));
    dosenv_console_output_write(console, text, static_cast<std::size_t>(length));
    SetConsoleTextAttribute(console, info.wAttributes);
    shown_on = console;
}

void dosenv_prompt_erase() {
    std::fflush(stdout);
    HANDLE console = output();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console, &info))
        erase_row(console, info.dwCursorPosition.Y, info.wAttributes);
    shown_on = nullptr;
    dosenv_console_output_forget();
}

void dosenv_prompt_return_above(int column) {
    HANDLE console = output();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info) || info.dwCursorPosition.Y == 0)
        return;
    COORD above = {static_cast<SHORT>(column), static_cast<SHORT>(info.dwCursorPosition.Y - 1)};
    SetConsoleCursorPosition(console, above);
    dosenv_console_output_forget();
}
