// SPDX-License-Identifier: ISC
// FAULTS' raw file routines. Each returns a handle, a byte count or 0 on
// success, and on failure the DOS error code negated; none prints, none
// retries.
#pragma once

#include <cstdint>

constexpr int16_t FIL_FILE_NOT_FOUND = -2;
constexpr int16_t FIL_PATH_NOT_FOUND = -3;
constexpr int16_t FIL_NO_HANDLE_LEFT = -4;
constexpr int16_t FIL_ACCESS_DENIED = -5;
constexpr int16_t FIL_INVALID_HANDLE = -6;
constexpr int16_t FIL_INVALID_ACCESS = -12;

// Access and sharing byte: read access, other programs may read and write.
constexpr uint16_t FIL_READ_DENY_NONE = 0x40;

// Opens an existing file, never creating one. Only the low byte of mode
// counts: its bits 0 to 2 give the access (0 read, 1 write, 2 both); the
// sharing bits ask for nothing more on Linux, where nobody locks others out.
// As on DOS, a name that does not exist as written is also looked for
// whatever its case (INIT.ERR copied from a DOS disk answers to init.err).
// A directory cannot be opened (access denied); a FIFO or a device counts
// as a file that is not there, and opening one never blocks.
int16_t fil_open(const char *path, uint16_t mode);

// Why the last fil_open that failed could not open its file, for a person to
// read: an errno value (EISDIR for a directory), or DOSENV_NOT_A_FILE for a
// FIFO or a device.
int fil_open_failure();

// Reads up to count bytes (at most 32767, so that the result stays a count);
// fewer than asked means the end of the file was reached, 0 that it was
// already there.
int16_t fil_read(int16_t handle, void *buffer, uint16_t count);

// Closes the handle; 0, or -6 for a handle that is not open.
int16_t fil_close(int16_t handle);

// The negated DOS error code for a failed system call's errno.
int16_t fil_error(int errnum);
