// SPDX-License-Identifier: ISC
#include "dosenv_file_pair.h"

#include "dosenv_descriptors.h"
#include "dosenv_signals.h"
#include "dosenv_win.h"

#include <bcrypt.h>
#include <cerrno>
#include <cstring>

// On Windows the output's name is resolved once, at the start, into its
// full path; the temporary file is made in its directory and renamed onto
// it by its handle at the end. While it is written it is marked for
// deletion, so that whatever ends the run before the rename (a failure,
// Ctrl-C, a closed console, the process killed), the system removes it
// when its handle closes: the mark is cleared only just before the rename.
// What is POSIX's alone has no counterpart here: descriptors named as
// files, shared sticky directories, other users' links and permission
// bits. The renamed output keeps the access and modification times of a
// regular input; its access rights are those that every new file of its
// directory gets.

namespace {

// How the output reaches its name.
enum class Way {
    None,    // nothing prepared
    Replace, // a temporary file beside it, renamed onto it at the end
    InPlace, // the existing file itself, truncated first
    Through, // a device, a pipe or standard output, written as it is
};

constexpr int TEMP_ATTEMPTS = 100;
constexpr std::size_t TEMP_SUFFIX = 6;  // random letters after ".NAME."
constexpr std::size_t NAME_UNITS = 255; // the longest name in a directory
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Way way = Way::None;
int error_code;                           // the reason of the latest failure
HANDLE in_file = nullptr;                 // the input while it is open
bool in_owned;                            // in_file is ours to close (not standard input's)
bool in_regular;                          // the input is a file on a disk
std::int64_t in_size;                     // its size then
FILETIME in_access, in_write;             // and its times,
bool in_times_known;                      // when they could be had
DosenvFileIdentity in_identity;           // and what it is
HANDLE existing = nullptr;                // the existing output, opened when prepared
HANDLE out_file = nullptr;                // what the run writes to, once created
bool to_standard_output;                  // the output is standard output's file
bool keep_times;                          // a renamed output gets the input's times
wchar_t target[DOSENV_WIDE_PATH_SIZE];    // the output's full path
std::size_t directory_units;              // the length of its directory, separator included
wchar_t temp_path[DOSENV_WIDE_PATH_SIZE]; // the temporary file's full path
wchar_t name_path[DOSENV_WIDE_PATH_SIZE]; // a name as the system opens it
volatile LONG temp_exists;                // temp_path is ours to remove
HANDLE volatile cut_file = nullptr;       // an output written in place, to cut on Ctrl-C

// The rename's request: the structure with room for a whole path behind it.
alignas(FILE_RENAME_INFO) unsigned char rename_request[sizeof(FILE_RENAME_INFO) +
                                                       sizeof(wchar_t) * DOSENV_WIDE_PATH_SIZE];

bool fail_with(int error) {
    error_code = error;
    return false;
}

bool fail_with_system() {
    return fail_with(dosenv_win_errno(GetLastError()));
}

void close_handle(HANDLE *handle) {
    if (*handle != nullptr)
        CloseHandle(*handle);
    *handle = nullptr;
}

bool cut_to_nothing(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Marks the open temporary file for deletion when its last handle closes,
// or takes the mark back.
bool mark_for_deletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The cleanup when Ctrl-C or a closed console ends the run: on the
// handler's thread, while the program's own waits at the hold.
void remove_unfinished_output() {
    if (temp_exists && out_file != nullptr)
        mark_for_deletion(out_file, true);
    if (cut_file != nullptr)
        cut_to_nothing(cut_file);
}

bool identity_of(HANDLE file, DosenvFileIdentity *identity) {
    return GetFileType(file) == FILE_TYPE_DISK && dosenv_win_identity(file, identity);
}

bool is_standard_output(HANDLE file) {
    DosenvFileIdentity mine, theirs;
    HANDLE out = dosenv_win_standard_handle(DOSENV_STANDARD_OUTPUT);
    return out != nullptr && out != INVALID_HANDLE_VALUE && identity_of(file, &mine) &&
           identity_of(out, &theirs) && dosenv_win_same_file(mine, theirs);
}

bool is_the_input(HANDLE file) {
    DosenvFileIdentity identity;
    return in_regular && identity_of(file, &identity) &&
           dosenv_win_same_file(identity, in_identity);
}

bool is_directory(const wchar_t *path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Standard output, as the output: a copy of its handle, so that closing the
// output leaves standard output open for the messages.
bool prepare_standard_output() {
    if ((dosenv_closed_at_start() & DOSENV_STDOUT_WAS_CLOSED) != 0)
        return fail_with(EBADF);
    HANDLE out = dosenv_win_standard_handle(DOSENV_STANDARD_OUTPUT);
    HANDLE copy = nullptr;
    if (out == nullptr || out == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), out, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return fail_with(EBADF);
    if (is_the_input(copy)) {
        CloseHandle(copy);
        return fail_with(DOSENV_PAIR_IS_THE_INPUT);
    }
    // A file opened for reading alone (1<file) cannot take the output: told
    // now, before anything is read, by a write of nothing (which a file
    // checks as any write, and a pipe would pass on).
    DWORD none = 0;
    if (GetFileType(copy) == FILE_TYPE_DISK && !WriteFile(copy, "", 0, &none, nullptr)) {
        CloseHandle(copy);
        return fail_with(EBADF);
    }
    existing = copy;
    to_standard_output = true;
    way = Way::Through;
    return true;
}

// The output's full path, and where its directory ends in it.
bool resolve_target(const char *name) {
    if (!dosenv_win_path(name, name_path, DOSENV_WIDE_PATH_SIZE))
        return fail_with(errno);
    wchar_t *base = nullptr;
    DWORD units = GetFullPathNameW(name_path, DOSENV_WIDE_PATH_SIZE, target, &base);
    if (units == 0)
        return fail_with_system();
    if (units >= DOSENV_WIDE_PATH_SIZE)
        return fail_with(ENAMETOOLONG);
    // A name that ends in a separator names a directory.
    if (base == nullptr || *base == L'\0')
        return fail_with(EISDIR);
    directory_units = static_cast<std::size_t>(base - target);
    return true;
}

// The output's directory must be there before anything is read, as the
// input must.
bool directory_exists() {
    wchar_t kept = target[directory_units];
    target[directory_units] = L'\0';
    DWORD attributes = GetFileAttributesW(target);
    target[directory_units] = kept;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return fail_with_system();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return fail_with(ENOTDIR);
    return true;
}

bool prepare_existing(HANDLE file) {
    if (is_the_input(file)) {
        CloseHandle(file);
        return fail_with(DOSENV_PAIR_IS_THE_INPUT);
    }
    existing = file;
    to_standard_output = is_standard_output(file);
    if (GetFileType(file) != FILE_TYPE_DISK) {
        way = Way::Through; // NUL, CON, COM1, a pipe
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
        close_handle(&existing);
        return fail_with_system();
    }
    // A read-only file is not to be written, by anyone: the system holds an
    // open for writing to that, and so does this, whoever runs it.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        close_handle(&existing);
        return fail_with(EACCES);
    }
    // A rename would leave the other hard links with the old contents.
    way = info.nNumberOfLinks > 1 ? Way::InPlace : Way::Replace;
    return true;
}

// Six letters and digits, as random as the system gives them.
void random_suffix(wchar_t *out) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[TEMP_SUFFIX];
    if (!BCRYPT_SUCCESS(
            BCryptGenRandom(nullptr, noise, sizeof noise, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        unsigned long long mix = static_cast<unsigned long long>(now.QuadPart) ^
                                 static_cast<unsigned long long>(GetCurrentProcessId()) << 32;
        for (unsigned char &n : noise) {
            n = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
        }
    }
    for (std::size_t i = 0; i < TEMP_SUFFIX; ++i)
        out[i] = static_cast<wchar_t>(letters[noise[i] % (sizeof letters - 1)]);
    out[TEMP_SUFFIX] = L'\0';
}

// Forms DIRECTORY\.NAME.XXXXXX, with NAME cut short where the whole would
// not fit in a name.
bool form_temp_path() {
    const wchar_t *base = target + directory_units;
    std::size_t base_units = wcslen(base);
    std::size_t room = NAME_UNITS - 2 - TEMP_SUFFIX; // the two dots
    if (base_units > room)
        base_units = room;
    if (directory_units + base_units + 2 + TEMP_SUFFIX >= DOSENV_WIDE_PATH_SIZE)
        return false;
    wchar_t *at = temp_path;
    std::memcpy(at, target, directory_units * sizeof(wchar_t));
    at += directory_units;
    *at++ = L'.';
    std::memcpy(at, base, base_units * sizeof(wchar_t));
    at += base_units;
    *at++ = L'.';
    random_suffix(at);
    return true;
}

HANDLE create_temp() {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD why = ERROR_FILE_EXISTS;
    dosenv_signals_hold();
    for (int attempt = 0; attempt < TEMP_ATTEMPTS && why == ERROR_FILE_EXISTS; ++attempt) {
        if (!form_temp_path()) {
            why = ERROR_FILENAME_EXCED_RANGE;
            break;
        }
        // Made anew, never an existing file, and shared with no one.
        file = CreateFileW(temp_path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        why = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (file != INVALID_HANDLE_VALUE) {
        temp_exists = 1;
        out_file = file;
        // Without the mark (a file system that has none) the run still
        // removes the file by its name after a failure.
        mark_for_deletion(file, true);
    }
    dosenv_signals_release();
    if (file == INVALID_HANDLE_VALUE) {
        errno = dosenv_win_errno(why);
        return nullptr;
    }
    return file;
}

// Removes the temporary file: by its mark, when its handle closes, or by
// its name when the mark could not be set.
void remove_temp() {
    dosenv_signals_hold();
    if (out_file != nullptr && temp_exists)
        mark_for_deletion(out_file, true);
    close_handle(&out_file);
    if (temp_exists)
        DeleteFileW(temp_path);
    temp_exists = 0;
    dosenv_signals_release();
}

// Makes the existing output the one written, truncated.
bool write_in_place() {
    if (!cut_to_nothing(existing)) {
        fail_with_system();
        close_handle(&existing);
        return false;
    }
    way = Way::InPlace;
    out_file = existing;
    existing = nullptr;
    cut_file = out_file;
    return true;
}

// The input's times, once no more writes follow.
void give_input_times() {
    if (keep_times)
        SetFileTime(out_file, nullptr, &in_access, &in_write);
}

// Renames the finished temporary file onto the output by its handle,
// replacing what was there.
bool rename_onto_target() {
    std::size_t units = wcslen(target);
    auto *request = reinterpret_cast<FILE_RENAME_INFO *>(rename_request);
    std::memset(request, 0, sizeof(FILE_RENAME_INFO));
    request->ReplaceIfExists = TRUE;
    request->RootDirectory = nullptr;
    request->FileNameLength = static_cast<DWORD>(units * sizeof(wchar_t));
    std::memcpy(request->FileName, target, (units + 1) * sizeof(wchar_t));
    DWORD size = static_cast<DWORD>(sizeof(FILE_RENAME_INFO) + units * sizeof(wchar_t));
    return SetFileInformationByHandle(out_file, FileRenameInfo, request, size) != 0;
}

bool commit_replace() {
    give_input_times();
    // The existing output is held open no longer: a file held open cannot
    // be replaced.
    close_handle(&existing);
    dosenv_signals_hold();
    bool ok = mark_for_deletion(out_file, false) && rename_onto_target();
    if (ok)
        temp_exists = 0;
    else
        fail_with_system();
    dosenv_signals_release();
    if (!ok) {
        remove_temp();
        return false;
    }
    close_handle(&out_file);
    return true;
}

void reset() {
    way = Way::None;
    close_handle(&existing);
    close_handle(&out_file);
    cut_file = nullptr;
}

} // namespace

int dosenv_pair_error() {
    return error_code;
}

void dosenv_pair_guard_run() {
    dosenv_signals_add_cleanup(remove_unfinished_output);
}

bool dosenv_pair_open_input(const char *name) {
    in_regular = false;
    in_times_known = false;
    in_size = -1;
    if (std::strcmp(name, "-") == 0) {
        // A standard input closed at start reads nothing that was meant.
        if ((dosenv_closed_at_start() & DOSENV_STDIN_WAS_CLOSED) != 0)
            return fail_with(EBADF);
        in_file = dosenv_win_standard_handle(DOSENV_STANDARD_INPUT);
        in_owned = false;
        if (in_file == nullptr || in_file == INVALID_HANDLE_VALUE) {
            in_file = nullptr;
            return fail_with(EBADF);
        }
    } else {
        if (!dosenv_win_path(name, name_path, DOSENV_WIDE_PATH_SIZE))
            return fail_with(errno);
        in_file = CreateFileW(name_path, GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (in_file == INVALID_HANDLE_VALUE) {
            in_file = nullptr;
            DWORD why = GetLastError();
            return fail_with(why == ERROR_ACCESS_DENIED && is_directory(name_path)
                                 ? EISDIR
                                 : dosenv_win_errno(why));
        }
        in_owned = true;
    }
    // The times first: asking what a file is may read it (under wine), and
    // a read moves its access time.
    in_times_known = GetFileTime(in_file, nullptr, &in_access, &in_write) != 0;
    LARGE_INTEGER size;
    if (identity_of(in_file, &in_identity) && GetFileSizeEx(in_file, &size)) {
        in_regular = true;
        in_size = size.QuadPart;
    }
    return true;
}

std::int64_t dosenv_pair_input_size() {
    return in_regular ? in_size : -1;
}

long dosenv_pair_read(void *buffer, std::size_t size) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(in_file, buffer, chunk, &n, nullptr)) {
        DWORD why = GetLastError();
        if (why == ERROR_BROKEN_PIPE || why == ERROR_HANDLE_EOF)
            return 0; // the writer of a pipe has gone: its end
        errno = dosenv_win_errno(why);
        return -1;
    }
    return static_cast<long>(n);
}

void dosenv_pair_close_input() {
    if (in_owned)
        close_handle(&in_file);
    in_file = nullptr;
    in_owned = false;
}

bool dosenv_pair_names_standard_output(const char *name) {
    if (std::strcmp(name, "-") == 0)
        return true;
    if (!dosenv_win_path(name, name_path, DOSENV_WIDE_PATH_SIZE))
        return false;
    HANDLE file = CreateFileW(name_path, 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool same = is_standard_output(file);
    CloseHandle(file);
    return same;
}

bool dosenv_pair_prepare_output(const char *name) {
    reset();
    to_standard_output = false;
    keep_times = in_regular && in_times_known;
    if (std::strcmp(name, "-") == 0)
        return prepare_standard_output();
    if (!resolve_target(name))
        return false;
    // Opening for writing does not truncate: an existing file is looked at
    // unharmed, and a read-only one is refused here, before anything is
    // written.
    HANDLE file = CreateFileW(target, GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return prepare_existing(file);
    DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND) {
        if (!directory_exists())
            return false;
        way = Way::Replace;
        return true;
    }
    if (why == ERROR_ACCESS_DENIED && is_directory(target))
        return fail_with(EISDIR);
    return fail_with(dosenv_win_errno(why));
}

bool dosenv_pair_output_is_standard_output() {
    return to_standard_output;
}

bool dosenv_pair_refuse_output(int error) {
    reset();
    return fail_with(error);
}

bool dosenv_pair_create_output() {
    switch (way) {
    case Way::None:
        return fail_with(EINVAL);
    case Way::Through:
        out_file = existing;
        existing = nullptr;
        return true;
    case Way::InPlace:
        return write_in_place();
    case Way::Replace:
        if (create_temp() != nullptr)
            return true;
        // No new file may be made there, but the existing one may be
        // written: write it in place, as a plain open for output would.
        if (errno == EACCES && existing != nullptr)
            return write_in_place();
        error_code = errno;
        close_handle(&existing);
        return false;
    }
    return false;
}

bool dosenv_pair_write(const void *bytes, std::size_t count) {
    if (out_file == nullptr) {
        errno = EBADF;
        return false;
    }
    return dosenv_win_write_fully(out_file, bytes, count);
}

bool dosenv_pair_commit_output() {
    if (out_file == nullptr)
        return fail_with(EBADF);
    bool ok = true;
    switch (way) {
    case Way::Replace:
        ok = commit_replace();
        break;
    case Way::InPlace:
        cut_file = nullptr;
        close_handle(&out_file);
        break;
    default:
        close_handle(&out_file);
        break;
    }
    reset();
    return ok;
}

void dosenv_pair_abandon_output() {
    if (way == Way::InPlace && out_file != nullptr)
        cut_to_nothing(out_file);
    cut_file = nullptr;
    if (way == Way::Replace)
        remove_temp();
    reset();
}
