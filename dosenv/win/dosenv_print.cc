// SPDX-License-Identifier: ISC
#include "dosenv_print.h"

#include "dosenv_console_output.h"
#include "dosenv_win.h"

#include <cstring>
#include <io.h>

namespace {

// A formatted text for a console. The programs form none longer; one that
// is goes through the stream as bytes.
constexpr std::size_t FORMATTED_SIZE = 16384;
char formatted[FORMATTED_SIZE];

// The console that the stream writes to; null when it writes to none.
HANDLE console_of(std::FILE *stream) {
    if (stream != stdout && stream != stderr)
        return nullptr;
    int fd = _fileno(stream);
    intptr_t handle = fd < 0 ? -1 : _get_osfhandle(fd);
    if (handle == -1)
        return nullptr;
    HANDLE console = reinterpret_cast<HANDLE>(handle);
    return dosenv_win_is_console(console) ? console : nullptr;
}

// After what the stream holds, the text to the console; through the stream
// after all when the console refuses it.
std::size_t to_console(std::FILE *stream, HANDLE console, const char *bytes, std::size_t count) {
    std::fflush(stream);
    if (dosenv_console_output_write(console, bytes, count))
        return count;
    return std::fwrite(bytes, 1, count, stream);
}

} // namespace

int dosenv_print(std::FILE *stream, const char *text) {
    HANDLE console = console_of(stream);
    if (console == nullptr)
        return std::fputs(text, stream);
    std::size_t length = std::strlen(text);
    return to_console(stream, console, text, length) == length ? 0 : EOF;
}

std::size_t dosenv_print_bytes(std::FILE *stream, const char *bytes, std::size_t count) {
    HANDLE console = console_of(stream);
    if (console == nullptr)
        return std::fwrite(bytes, 1, count, stream);
    return to_console(stream, console, bytes, count);
}

int dosenv_vprintf(std::FILE *stream, const char *format, std::va_list values) {
    HANDLE console = console_of(stream);
    if (console == nullptr)
        return std::vfprintf(stream, format, values);
    std::va_list again;
    va_copy(again, values);
    int length = std::vsnprintf(formatted, sizeof formatted, format, values);
    int written = length;
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof formatted)
        written = std::vfprintf(stream, format, again);
    else if (to_console(stream, console, formatted, static_cast<std::size_t>(length)) !=
             static_cast<std::size_t>(length))
        written = -1;
    va_end(again);
    return written;
}
