// SPDX-License-Identifier: ISC
#include "dosenv_program_path.h"

#include "dosenv_win.h"

namespace {

wchar_t module_path[DOSENV_WIDE_PATH_SIZE]; // the program's file, as the system loaded it

} // namespace

// On Windows the system knows the file it started, whatever the argument
// vector says and wherever PATH led: its full path, drive or \\server\share
// first, is the program's path.
bool dosenv_program_path(const char *, char *path, std::size_t size) {
    DWORD units = GetModuleFileNameW(nullptr, module_path, DOSENV_WIDE_PATH_SIZE);
    if (units == 0 || units >= DOSENV_WIDE_PATH_SIZE ||
        dosenv_win_utf8(module_path, units, path, size) < 0) {
        if (size > 0)
            path[0] = '\0';
        return false;
    }
    return true;
}
