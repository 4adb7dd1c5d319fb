// SPDX-License-Identifier: ISC
#include "dosenv_descriptors.h"

#include "dosenv_win.h"

#include <fcntl.h>
#include <io.h>

namespace {

unsigned closed_at_start = 0; // what the last call found closed

constexpr DWORD STANDARD_HANDLES[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

bool has_handle(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The C library's stream of a standard number that started without a
// handle, opened on the null device, so that what the program writes there
// goes nowhere instead of failing as it would on a closed stream.
void open_on_null(int fd) {
    std::FILE *stream = fd == 0 ? stdin : fd == 1 ? stdout : stderr;
    if (_wfreopen(L"NUL", fd == 0 ? L"rb" : L"wb", stream) != nullptr) {
        intptr_t handle = _get_osfhandle(_fileno(stream));
        if (handle != -1)
            SetStdHandle(STANDARD_HANDLES[fd], reinterpret_cast<HANDLE>(handle));
    }
}

// Console output as the console shows it; count bytes of UTF-8 in pieces
// that are whole characters.
void write_console(HANDLE console, const char *bytes, std::size_t count) {
    wchar_t wide[512];
    while (count > 0) {
        std::size_t piece = count < 256 ? count : 256;
        // Never split a character between two pieces.
        while (piece < count && piece > 0 &&
               (static_cast<unsigned char>(bytes[piece]) & 0xC0) == 0x80)
            --piece;
        if (piece == 0)
            piece = count < 256 ? count : 256;
        long units = dosenv_win_wide(bytes, piece, wide, sizeof wide / sizeof wide[0]);
        DWORD written = 0;
        if (units < 0) {
            // Not UTF-8: the bytes as the console's code page has them.
            if (!WriteFile(console, bytes, static_cast<DWORD>(piece), &written, nullptr))
                return;
        } else if (units > 0 &&
                   !WriteConsoleW(console, wide, static_cast<DWORD>(units), &written, nullptr)) {
            return;
        }
        bytes += piece;
        count -= piece;
    }
}

} // namespace

unsigned dosenv_open_standard_descriptors() {
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (!has_handle(GetStdHandle(STANDARD_HANDLES[fd])) || _get_osfhandle(fd) == -1) {
            closed |= 1u << fd;
            open_on_null(fd);
        }
        // Bytes as the program wrote them: no CR added before a line end,
        // no 0x1A taken for the end of the input.
        _setmode(fd, _O_BINARY);
    }
    closed_at_start = closed;
    return closed;
}

unsigned dosenv_closed_at_start() {
    return closed_at_start;
}

bool dosenv_is_terminal(DosenvStandardStream stream) {
    return dosenv_win_is_console(dosenv_win_standard_handle(stream));
}

bool dosenv_stream_is_terminal(std::FILE *stream) {
    int fd = _fileno(stream);
    intptr_t handle = fd < 0 ? -1 : _get_osfhandle(fd);
    return handle != -1 && dosenv_win_is_console(reinterpret_cast<HANDLE>(handle));
}

void dosenv_write_standard(DosenvStandardStream stream, const char *bytes, std::size_t count) {
    HANDLE handle = dosenv_win_standard_handle(stream);
    if (!has_handle(handle))
        return;
    if (dosenv_win_is_console(handle))
        write_console(handle, bytes, count);
    else
        dosenv_win_write_fully(handle, bytes, count);
}
