// SPDX-License-Identifier: ISC
#include "dosenv_win.h"

#include "dosenv_utf8.h"

#include <cerrno>

namespace {

// Turns names from UTF-8 into the UTF-16 that Windows calls take and back, and wraps handle calls
// so that their failures arrive as errno values. All conversions work a code point at a time
// through decode and encode, which let a lone surrogate pass as a three-byte sequence.
// dosenv_win_path builds on dosenv_win_wide_name, reads the errno it left, and lengthens a path
// only when its full form needs it. Error codes pass through dosenv_win_errno, either directly, as
// in dosenv_win_read_fully, or by way of dosenv_win_failed.
bool is_high_surrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of the UTF-8 sequence at s (left bytes), a lone surrogate
// in its three-byte form included; its length, or 0 when it is none.
std::size_t decode(const unsigned char *s, std::size_t left, std::uint32_t *code_point) {
    char32_t value = 0;
    std::size_t length = dosenv_utf8_sequence(s, left, &value);
    if (length > 0) {
        *code_point = value;
        return length;
    }
    // Reached only when dosenv_utf8_sequence takes nothing. A second byte of A0 to BF after ED
    // limits the result to D800 to DFFF: ED A0 80 gives 0xD000 | 0x20 << 6 | 0 = 0xD800.
    if (left >= 3 && s[0] == 0xED && s[1] >= 0xA0 && s[1] <= 0xBF && (s[2] & 0xC0) == 0x80) {
        *code_point = 0xD000u | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
        return 3;
    }
    return 0;
}

// Room is checked by the caller: at most 4 bytes.
std::size_t encode(std::uint32_t code_point, char *out) {
    if (code_point < 0x10000)
        return dosenv_utf8_encode(code_point, out);
    // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
    out[0] = static_cast<char>(0xF0 | code_point >> 18);
    out[1] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 4;
}

// Static, so that 32768 units stay off the stack. Each call of dosenv_win_path that gets as far as
// the full form overwrites it, so two calls must not overlap.
wchar_t full_form[DOSENV_WIDE_PATH_SIZE]; // a long path made whole, for dosenv_win_path

} // namespace

// On failure errno tells the cause, EILSEQ or ENAMETOOLONG, and out may hold an unterminated
// beginning of the text.
long dosenv_win_wide(const char *utf8, std::size_t length, wchar_t *out, std::size_t size) {
    const auto *s = reinterpret_cast<const unsigned char *>(utf8);
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        std::uint32_t code_point = 0;
        std::size_t taken = decode(s + i, length - i, &code_point);
        if (taken == 0) {
            errno = EILSEQ;
            return -1;
        }
        i += taken;
        std::size_t units = code_point >= 0x10000 ? 2 : 1;
        // The >= keeps one unit for the terminator: with size 4 and 3 units used, even a single
        // unit is refused. A surrogate pair is checked as a whole, so half of one is never
        // written.
        if (used + units >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        if (units == 2) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            code_point -= 0x10000;
            out[used++] = static_cast<wchar_t>(0xD800 + (code_point >> 10));
            out[used++] = static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
        } else {
            out[used++] = static_cast<wchar_t>(code_point);
        }
    }
    // Matters for empty input, where the loop and its room check never run and the terminator
    // would have no place.
    if (size == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    out[used] = L'\0';
    return static_cast<long>(used);
}

bool dosenv_win_wide_name(const char *utf8, wchar_t *out, std::size_t size) {
    std::size_t length = 0;
    while (utf8[length] != '\0')
        ++length;
    return dosenv_win_wide(utf8, length, out, size) >= 0;
}

long dosenv_win_utf8(const wchar_t *wide, std::size_t length, char *out, std::size_t size) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        std::uint32_t unit = static_cast<std::uint16_t>(wide[i]);
        // Only a high unit directly followed by a low one is joined. Any other surrogate goes to
        // encode as it is, which keeps such names convertible.
        if (is_high_surrogate(unit) && i + 1 < length &&
            is_low_surrogate(static_cast<std::uint16_t>(wide[i + 1]))) {
            // Stepping i here consumes the low unit, so the loop does not encode it a second time.
            std::uint32_t low = static_cast<std::uint16_t>(wide[++i]);
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        char bytes[4];
        std::size_t n = encode(unit, bytes);
        // The sequence is built in bytes first, so one that does not fit is left out whole; >=
        // again reserves the terminator.
        if (used + n >= size)
            return -1;
        for (std::size_t k = 0; k < n; ++k)
            out[used++] = bytes[k];
    }
    if (size == 0)
        return -1;
    out[used] = '\0';
    return static_cast<long>(used);
}

std::size_t dosenv_win_units(const char *utf8, std::size_t length) {
    const auto *s = reinterpret_cast<const unsigned char *>(utf8);
    std::size_t units = 0;
    for (std::size_t i = 0; i < length;) {
        std::uint32_t code_point = 0;
        std::size_t taken = decode(s + i, length - i, &code_point);
        // A bad byte is stepped over alone and counted as one unit, so the count cannot fail and
        // the loop always advances: FF followed by "abc" gives 4.
        if (taken == 0) {
            taken = 1;
            code_point = 0;
        }
        i += taken;
        units += code_point >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool dosenv_win_path(const char *utf8, wchar_t *out, std::size_t size) {
    if (!dosenv_win_wide_name(utf8, out, size)) {
        if (errno == EILSEQ)
            errno = ENOENT; // no UTF-8: no name that the system can hold
        return false;
    }
    if (out[0] == L'\0') {
        errno = ENOENT;
        return false;
    }
    // On success the result is the length without the terminator; when full_form is too small it
    // is the size needed, which the >= test below catches.
    DWORD full = GetFullPathNameW(out, DOSENV_WIDE_PATH_SIZE, full_form, nullptr);
    if (full == 0)
        return true; // the call that uses the name tells why it fails
    if (full >= DOSENV_WIDE_PATH_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    // A full form that the plain calls take is the name's own meaning: the
    // name stays as given.
    if (full < MAX_PATH)
        return true;
    const wchar_t *rest = full_form;
    const wchar_t *prefix = L"\\\\?\\";
    if (full_form[0] == L'\\' && full_form[1] == L'\\') {
        if (full_form[2] == L'?' || full_form[2] == L'.')
            prefix = L"";
        else {
            prefix = L"\\\\?\\UNC\\";
            rest = full_form + 2;
        }
    }
    std::size_t used = 0;
    for (const wchar_t *p = prefix; *p != L'\0'; ++p)
        out[used++] = *p;
    for (const wchar_t *p = rest; *p != L'\0'; ++p) {
        if (used + 1 >= size) {
            errno = ENAMETOOLONG;
            return false;
        }
        out[used++] = *p;
    }
    out[used] = L'\0';
    return true;
}

int dosenv_win_errno(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
    case ERROR_DELETE_PENDING:
        return EACCES;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NO_UNICODE_TRANSLATION:
        return EILSEQ;
    // Codes without a close errno counterpart end up as a general input/output error, so a caller
    // never gets 0 for a failure.
    default:
        return EIO;
    }
}

bool dosenv_win_failed() {
    // Must run straight after the failed call, since another system call may replace the last
    // error. The constant false lets a caller report and return in one statement.
    errno = dosenv_win_errno(GetLastError());
    return false;
}

HANDLE dosenv_win_standard_handle(DosenvStandardStream stream) {
    switch (stream) {
    case DOSENV_STANDARD_INPUT:
        return GetStdHandle(STD_INPUT_HANDLE);
    case DOSENV_STANDARD_OUTPUT:
        return GetStdHandle(STD_OUTPUT_HANDLE);
    case DOSENV_STANDARD_ERROR:
        return GetStdHandle(STD_ERROR_HANDLE);
    }
    return INVALID_HANDLE_VALUE;
}

bool dosenv_win_is_console(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on console handles, so its success is the answer and the mode
    // itself is dropped.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::size_t dosenv_win_read_fully(HANDLE handle, void *buffer, std::size_t count, int *error) {
    char *to = static_cast<char *>(buffer);
    std::size_t got = 0;
    *error = 0;
    while (got < count) {
        std::size_t want = count - got;
        // ReadFile counts in a DWORD, so a larger request goes in pieces of at most 1 GiB; 2.5 GiB
        // takes at least three reads.
        DWORD chunk = want > 0x40000000 ? 0x40000000 : static_cast<DWORD>(want);
        DWORD n = 0;
        if (!ReadFile(handle, to + got, chunk, &n, nullptr)) {
            DWORD why = GetLastError();
            // A pipe whose writer has gone has reached its end.
            if (why != ERROR_BROKEN_PIPE && why != ERROR_HANDLE_EOF)
                *error = dosenv_win_errno(why);
            break;
        }
        // A successful read of no bytes is the end of a file. Fewer bytes than asked is not, as
        // pipes and consoles often give less, so the loop goes on.
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool dosenv_win_write_fully(HANDLE handle, const void *bytes, std::size_t count) {
    const char *from = static_cast<const char *>(bytes);
    while (count > 0) {
        DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD n = 0;
        if (!WriteFile(handle, from, chunk, &n, nullptr))
            return dosenv_win_failed();
        // Without this check a write that succeeds but takes nothing would repeat forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        from += n;
        count -= n;
    }
    return true;
}

bool dosenv_win_identity(HANDLE handle, DosenvFileIdentity *identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    identity->volume = info.dwVolumeSerialNumber;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. High 1
    // and low 2 give 0x100000002.
    identity->index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

bool dosenv_win_same_file(const DosenvFileIdentity &a, const DosenvFileIdentity &b) {
    // An index is unique only within its volume, so both parts must agree.
    return a.volume == b.volume && a.index == b.index;
}
