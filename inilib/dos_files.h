// SPDX-License-Identifier: ISC
// The file services the library was written against, over the platform
// layer's (dosenv_files.h): open a file read-only as raw bytes, seek to an
// absolute offset, read an exact length, close, whether a file exists, the
// current directory and a full path.
//
// Names are DOS names: "\" separates like "/", and a file whose exact name
// does not exist is opened by the name of its directory that matches it
// ignoring case (BRNET.INI finds brnet.ini). Only regular files open; a
// directory, a device or a pipe counts as a file that cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>

// A handle, or -1 when the file cannot be opened.
std::int16_t DosOpenReadOnly(const char *name);

// Why the last DosOpenReadOnly that failed could not open its file: an errno
// value (EISDIR for a directory), or DOSENV_NOT_A_FILE (dosenv_reason.h) for
// a pipe or a device.
int DosOpenFailure();

// The position reached, or -1.
std::int32_t DosSeek(std::int16_t handle, std::int32_t offset);

// Reads up to length bytes, fewer only at the end of the file; the count
// read, or -1 on a failure.
std::int32_t DosRead(std::int16_t handle, void *dest, std::int32_t length);

void DosClose(std::int16_t handle);

// True when the name opens as a file (not a directory).
bool DosFileExists(const char *name);

// The current directory's full path; false when it does not fit size bytes
// (terminator included) or cannot be had.
bool DosCurrentDirectory(char *dest, std::size_t size);

// The length of a name (its first bytes bytes) in the characters that the
// 65-character limit counts (dosenv_name_length).
std::size_t DosNameLength(const char *name, std::size_t bytes);

// The full path of a name, as the platform layer forms it
// (dosenv_full_path): made absolute against the current directory (and on
// Windows the current drive), with "." and ".." steps resolved by the text
// alone (links are not followed). False when it cannot be formed or would
// not fit.
bool DosFullPath(char *dest, std::size_t size, const char *path);
