// SPDX-License-Identifier: ISC
// What the Windows implementation of the layer shares among its own files
// (and its tests), and no program sees: names between the programs' UTF-8
// and the system's UTF-16, the system's errors as errno values, the
// standard handles, whole reads and writes on a handle, a file's identity,
// and the lock that the console's control handler takes before it cleans
// up. The contracts that the programs use are the headers in dosenv/.
#pragma once

#include "dosenv_descriptors.h"

#include <cstddef>
#include <cstdint>
#include <windows.h>

// Names.
//
// A name in UTF-8 becomes UTF-16 and back exactly: a name that the file
// system holds with a lone surrogate (NTFS names are any 16-bit units) is
// carried in UTF-8 as the three bytes that the surrogate's number would
// take, and turned back into that unit, so that such a name is opened as
// it is, never as a look-alike. Bytes that are no UTF-8 at all make no
// name: the conversion fails.

// Room for the longest path that the system takes, in UTF-16 units, with
// its terminator.
constexpr std::size_t DOSENV_WIDE_PATH_SIZE = 32768;

// Converts length bytes of UTF-8 (lone surrogates as above) into out (size
// units, terminator included); the units written, or -1 when the bytes are
// no such text or do not fit.
long dosenv_win_wide(const char *utf8, std::size_t length, wchar_t *out, std::size_t size);
// The same for a terminated text; false when it fails.
bool dosenv_win_wide_name(const char *utf8, wchar_t *out, std::size_t size);

// Converts length UTF-16 units into UTF-8 (a lone surrogate as above) in
// out (size bytes, terminator included); the bytes written, or -1 when they
// do not fit.
long dosenv_win_utf8(const wchar_t *wide, std::size_t length, char *out, std::size_t size);

// A path as the system opens it: the name in UTF-16, and for one whose full
// form is too long for the system's plain calls (MAX_PATH), that full form
// behind the \\?\ prefix (\\?\UNC\ for \\server\share), so that it is
// taken whole. false (errno set) when the name is no UTF-8 or too long.
bool dosenv_win_path(const char *utf8, wchar_t *out, std::size_t size);

// The number of UTF-16 units that the UTF-8 bytes make (a byte that is no
// UTF-8 counts as one).
std::size_t dosenv_win_units(const char *utf8, std::size_t length);

// Errors.

// The errno value for a Windows error code (GetLastError()).
int dosenv_win_errno(DWORD error);
// Sets errno from GetLastError() and returns false.
bool dosenv_win_failed();

// Handles.

// The handle of a standard stream; null or INVALID_HANDLE_VALUE when it has
// none.
HANDLE dosenv_win_standard_handle(DosenvStandardStream stream);
// Whether the handle is a console: the console's own calls work on it. The
// null device, a file and a pipe are none.
bool dosenv_win_is_console(HANDLE handle);

// Reads until count bytes are read or the end is reached (a pipe whose
// writer has gone ends there too); the number read. *error is the errno
// value of a read that failed, or 0.
std::size_t dosenv_win_read_fully(HANDLE handle, void *buffer, std::size_t count, int *error);
// Writes the whole block; false when a write failed, with errno set.
bool dosenv_win_write_fully(HANDLE handle, const void *bytes, std::size_t count);

// A file's identity, from the system: its volume and its index there. Two
// names are the same file when they give the same identity: a name in
// another case, with "\" or "/", with its drive or as a relative path, or
// another hard link.
struct DosenvFileIdentity {
    DWORD volume;
    std::uint64_t index;
};
bool dosenv_win_identity(HANDLE handle, DosenvFileIdentity *identity);
bool dosenv_win_same_file(const DosenvFileIdentity &a, const DosenvFileIdentity &b);

// The control handler (dosenv_signals.h).

// Holds the handler back, and lets it run again: around a change that a
// cleanup step must see whole (a file made, renamed or removed). The
// handler runs on a thread of its own, which waits here. Nested holds are
// allowed.
void dosenv_signals_hold();
void dosenv_signals_release();
