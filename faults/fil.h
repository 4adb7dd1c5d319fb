// SPDX-License-Identifier: ISC
// FAULTS' raw file routines, over the platform layer's DOS file services
// (dosenv_files.h). Each returns a handle, a byte count or 0 on success,
// and on failure the DOS error code negated; none prints, none retries.
#pragma once

#include "dosenv_files.h"

#include <cstdint>

constexpr int16_t FIL_FILE_NOT_FOUND = DOSENV_FILE_NOT_FOUND;
constexpr int16_t FIL_PATH_NOT_FOUND = DOSENV_PATH_NOT_FOUND;
constexpr int16_t FIL_NO_HANDLE_LEFT = DOSENV_NO_HANDLE_LEFT;
constexpr int16_t FIL_ACCESS_DENIED = DOSENV_ACCESS_DENIED;
constexpr int16_t FIL_INVALID_HANDLE = DOSENV_INVALID_HANDLE;
constexpr int16_t FIL_INVALID_ACCESS = DOSENV_INVALID_ACCESS;

// Access and sharing byte: read access, other programs may read and write.
constexpr uint16_t FIL_READ_DENY_NONE = DOSENV_READ_DENY_NONE;

// Opens an existing file, never creating one, as dosenv_open_existing does:
// the low byte of mode gives the access, a name that does not exist as
// written is also looked for whatever its case (INIT.ERR copied from a DOS
// disk answers to init.err), a directory cannot be opened (access denied),
// and a FIFO or a device counts as a file that is not there.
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
