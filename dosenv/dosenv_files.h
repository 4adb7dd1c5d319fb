// SPDX-License-Identifier: ISC
// Files as DOS opened and read them, for the programs that read the files
// of an installation (the configuration files, the message catalogue).
//
// A file is opened by its name as written, or, when no file has that name,
// by the entry of its directory that matches it ignoring case (INIT.ERR
// copied from a DOS disk answers to init.err; dosenv_case_blind.h). Names
// are the system's, in UTF-8 ("/" separates; on Windows "\" too). Only a
// regular file opens: a directory
// is refused, and a FIFO or a device counts as a file that is not there;
// opening one never blocks, so nothing put in a file's place can stall the
// program.
//
// Failures are DOS error codes, negated, as DOS gave them; why the system
// refused is kept apart, for the line that tells a person.
#pragma once

#include "dosenv_reason.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Room for a whole path and its terminator: the system's own limit on POSIX.
// A longer path is refused, never cut.
constexpr std::size_t DOSENV_PATH_SIZE = 4096;

constexpr std::int16_t DOSENV_FILE_NOT_FOUND = -2;
constexpr std::int16_t DOSENV_PATH_NOT_FOUND = -3;
constexpr std::int16_t DOSENV_NO_HANDLE_LEFT = -4;
constexpr std::int16_t DOSENV_ACCESS_DENIED = -5;
constexpr std::int16_t DOSENV_INVALID_HANDLE = -6;
constexpr std::int16_t DOSENV_INVALID_ACCESS = -12;

// The access and sharing byte for reading: read access, and other programs
// may read and write the file meanwhile.
constexpr std::uint16_t DOSENV_READ_DENY_NONE = 0x40;

// Opens an existing file, never creating one. Only the low byte of mode
// counts: its bits 0 to 2 give the access (0 read, 1 write, 2 both; any
// other value is an invalid access); the sharing bits ask for nothing more
// here, where nobody locks others out. A handle, or the DOS error negated:
// -2 no such file, -3 no such directory, -4 no handle left (also for a
// handle that a 16-bit number cannot hold), -5 access denied (a directory
// too), -12 an invalid access.
std::int16_t dosenv_open_existing(const char *path, std::uint16_t mode);

// Why the last dosenv_open_existing that failed could not open its file,
// for a person to read: an errno value (EISDIR for a directory), or
// DOSENV_NOT_A_FILE (dosenv_reason.h) for a FIFO or a device.
int dosenv_open_failure();

// Whether the name, as written or ignoring case as above, is a regular file.
bool dosenv_file_exists(const char *path);

// Reads from the handle until count bytes are read or the end of the file
// is reached; the number read. *error is the errno value of a read that
// failed, which ends the reading, or 0.
std::size_t dosenv_file_read(std::int16_t handle, void *buffer, std::size_t count, int *error);

// Moves the handle to the absolute offset; the offset, or -1 when it cannot
// go there (a negative offset, a handle that is no file).
std::int32_t dosenv_file_seek(std::int16_t handle, std::int32_t offset);

// Closes the handle; 0, or DOSENV_INVALID_HANDLE for a handle that is not
// open. A close that fails otherwise still closes it.
std::int16_t dosenv_file_close(std::int16_t handle);

// Opens a file for reading as a C library stream of bytes (never text mode,
// whatever the platform makes of text), by its name as written; a directory
// counts as a file that cannot be opened (EISDIR). Null when it cannot be
// opened, with the errno value in *error.
std::FILE *dosenv_open_read_stream(const char *path, int *error);

// The negated DOS error code for the errno of a failed file call.
std::int16_t dosenv_dos_error(int errnum);
