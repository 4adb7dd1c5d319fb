// SPDX-License-Identifier: ISC
#include "dosenv_files.h"

#include "dosenv_win.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>

// Names are the file system's own: it finds INIT.ERR for init.err itself,
// so a name is opened as written and nothing more is looked for.

namespace {

// DOS numbered its handles from 5, after the five standard ones; so do we.
constexpr int FIRST_HANDLE = 5;
constexpr int OPEN_FILES = 32;

HANDLE files[OPEN_FILES]; // the open file of each handle, null when free
int open_failure = 0;     // why the last failed open failed
wchar_t wide_path[DOSENV_WIDE_PATH_SIZE];

std::int16_t failed(std::int16_t code, int reason) {
    open_failure = reason;
    return code;
}

HANDLE file_of(std::int16_t handle) {
    int slot = handle - FIRST_HANDLE;
    return slot >= 0 && slot < OPEN_FILES ? files[slot] : nullptr;
}

// The DOS error for a failed open: Windows' own codes are DOS's.
std::int16_t dos_error_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return DOSENV_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return DOSENV_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES:
        return DOSENV_NO_HANDLE_LEFT;
    default:
        return DOSENV_ACCESS_DENIED;
    }
}

bool is_directory(const wchar_t *path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens an existing file for the access; on failure, null with the DOS
// error in *code and the reason in *reason. Every other program may read,
// write, rename and remove it meanwhile, as DOS's "deny none" lets them.
HANDLE open_file(const char *path, DWORD access, std::int16_t *code, int *reason) {
    if (!dosenv_win_path(path, wide_path, DOSENV_WIDE_PATH_SIZE)) {
        *reason = errno;
        *code = errno == ENAMETOOLONG ? DOSENV_PATH_NOT_FOUND : DOSENV_FILE_NOT_FOUND;
        return nullptr;
    }
    HANDLE file =
        CreateFileW(wide_path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        *code = dos_error_of(error);
        *reason = dosenv_win_errno(error);
        // A directory is refused as DOS refused it, and said to be one.
        if (error == ERROR_ACCESS_DENIED && is_directory(wide_path))
            *reason = EISDIR;
        return nullptr;
    }
    // A device (NUL, CON, COM1) or a pipe is no file of ours.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        *code = DOSENV_FILE_NOT_FOUND;
        *reason = DOSENV_NOT_A_FILE;
        return nullptr;
    }
    return file;
}

} // namespace

std::int16_t dosenv_open_existing(const char *path, std::uint16_t mode) {
    DWORD access;
    switch (mode & 0x07) {
    case 0:
        access = GENERIC_READ;
        break;
    case 1:
        access = GENERIC_WRITE;
        break;
    case 2:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return failed(DOSENV_INVALID_ACCESS, EINVAL);
    }
    int slot = 0;
    while (slot < OPEN_FILES && files[slot] != nullptr)
        ++slot;
    if (slot == OPEN_FILES)
        return failed(DOSENV_NO_HANDLE_LEFT, EMFILE);
    std::int16_t code = 0;
    int reason = 0;
    HANDLE file = open_file(path, access, &code, &reason);
    if (file == nullptr)
        return failed(code, reason);
    files[slot] = file;
    return static_cast<std::int16_t>(FIRST_HANDLE + slot);
}

int dosenv_open_failure() {
    return open_failure;
}

bool dosenv_file_exists(const char *path) {
    if (!dosenv_win_path(path, wide_path, DOSENV_WIDE_PATH_SIZE))
        return false;
    // Asked without any access: nothing is opened for reading, nothing waits.
    HANDLE file = CreateFileW(wide_path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                   (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    return regular;
}

std::size_t dosenv_file_read(std::int16_t handle, void *buffer, std::size_t count, int *error) {
    HANDLE file = file_of(handle);
    if (file == nullptr) {
        *error = EBADF;
        return 0;
    }
    return dosenv_win_read_fully(file, buffer, count, error);
}

std::int32_t dosenv_file_seek(std::int16_t handle, std::int32_t offset) {
    HANDLE file = file_of(handle);
    if (file == nullptr || offset < 0)
        return -1;
    LARGE_INTEGER to;
    to.QuadPart = offset;
    LARGE_INTEGER reached;
    if (!SetFilePointerEx(file, to, &reached, FILE_BEGIN) || reached.QuadPart != offset)
        return -1;
    return offset;
}

std::int16_t dosenv_file_close(std::int16_t handle) {
    HANDLE file = file_of(handle);
    if (file == nullptr)
        return DOSENV_INVALID_HANDLE;
    CloseHandle(file);
    files[handle - FIRST_HANDLE] = nullptr;
    return 0;
}

std::FILE *dosenv_open_read_stream(const char *path, int *error) {
    if (!dosenv_win_path(path, wide_path, DOSENV_WIDE_PATH_SIZE)) {
        *error = errno;
        return nullptr;
    }
    HANDLE file =
        CreateFileW(wide_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD why = GetLastError();
        *error =
            why == ERROR_ACCESS_DENIED && is_directory(wide_path) ? EISDIR : dosenv_win_errno(why);
        return nullptr;
    }
    // The stream reads the bytes as they are: binary, never text.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        *error = EMFILE;
        return nullptr;
    }
    std::FILE *stream = _fdopen(fd, "rb");
    if (stream == nullptr) {
        *error = errno;
        _close(fd);
        return nullptr;
    }
    *error = 0;
    return stream;
}

std::size_t dosenv_name_length(const char *name, std::size_t bytes) {
    return dosenv_win_units(name, bytes);
}

char dosenv_path_separator() {
    return '\\';
}

bool dosenv_full_path(char *dest, std::size_t size, const char *path) {
    static wchar_t full[DOSENV_WIDE_PATH_SIZE];
    if (size < 2 || path[0] == '\0' ||
        !dosenv_win_wide_name(path, wide_path, DOSENV_WIDE_PATH_SIZE))
        return false;
    // The system's own rules: C:\, c: (that drive's current directory),
    // \\server\share, "\" and "/" alike, "." and ".." by the text alone.
    DWORD units = GetFullPathNameW(wide_path, DOSENV_WIDE_PATH_SIZE, full, nullptr);
    return units > 0 && units < DOSENV_WIDE_PATH_SIZE &&
           dosenv_win_utf8(full, units, dest, size) >= 0;
}
