// SPDX-License-Identifier: ISC
// Why setview could not take its path or open its files, told at a
// terminal: after the fixed message on standard output, one line on
// standard error (only when that is a terminal) with the file and the
// system's reason, or the directories where the installation was looked
// for.
#pragma once

#include <cstdint>

// The program's path does not fit the 65 characters of the library's names.
void TellPathTooLong(const char *path);

// OpenOneIniFile failed with result on the named file.
void TellFileNotOpened(const char *name, std::int16_t result);

// OpenIniFile failed: what each finder tried (the library's attempts), in
// the directory the library was given. programDirectory is the program's
// own; configDirectory, when the lookup went there, the directory that took
// its place, else null.
void TellNoInstallation(const char *programDirectory, const char *configDirectory);
