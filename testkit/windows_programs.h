// SPDX-License-Identifier: ISC
// The programs under test when the tests run against the Windows build: the
// same tests of the command lines, run from Linux, start the .exe files
// under wine instead of the Linux programs. scripts/check-windows sets
// BRTOOLS_TEST_WINDOWS_BUILD to the Windows build's folder (which holds
// wine-run and, in wine-programs/, a script for each program that runs its
// .exe under wine); the programs themselves never read it.
#pragma once

#include <string>

namespace testkit {

// Whether the tests run against the Windows build.
bool against_windows_build();

// The program to run for the Linux build's program at linux_path: that
// program itself, or, against the Windows build, the script that runs the
// .exe of the same name under wine.
std::string built_program(const std::string &linux_path);

// The Windows build's script for the program at linux_path; empty when the
// tests do not run against the Windows build.
std::string windows_program(const std::string &linux_path);

// The Windows build's .exe of the program at linux_path, and its wine-run
// (which runs any Windows program under wine: wine-run cmd /c ...); empty
// when the tests do not run against the Windows build.
std::string windows_exe(const std::string &linux_path);
std::string wine_run();

// Puts the program at linux_path at where, as a user installs it beside an
// installation's files: on Linux a symbolic link to it; against the Windows
// build a copy of its .exe (where + ".exe"), with a script at where that
// runs that copy under wine. Throws when it cannot.
void install_program(const std::string &linux_path, const std::string &where);

// Turns a Linux path into the one a Windows program sees for it under wine
// (Z: is the root of the Linux file system): /tmp/x -> Z:\tmp\x.
std::string wine_path(const std::string &linux_path);

} // namespace testkit
