// SPDX-License-Identifier: ISC
#include "dosenv_environment.h"

#include "dosenv_files.h"
#include "dosenv_win.h"

#include <cstdio>
#include <cstring>

namespace {

// A variable's value may be as long as the environment allows: 32767 units.
constexpr std::size_t VALUE_UNITS = 32768;
constexpr std::size_t VALUE_BYTES = 3 * VALUE_UNITS;
// Values asked for under different names stay valid side by side.
constexpr int VALUE_SLOTS = 4;

struct Value {
    char name[64];
    char text[VALUE_BYTES];
};

Value values[VALUE_SLOTS]; // the values read, by name
int next_slot = 0;         // the slot that the next new name takes
wchar_t wide_value[VALUE_UNITS];
wchar_t wide_directory[DOSENV_WIDE_PATH_SIZE];

char config_directory[DOSENV_PATH_SIZE]; // once found
bool config_directory_known = false;

Value *slot_for(const char *name) {
    for (Value &value : values)
        if (std::strcmp(value.name, name) == 0)
            return &value;
    Value *value = &values[next_slot];
    next_slot = (next_slot + 1) % VALUE_SLOTS;
    std::memcpy(value->name, name, std::strlen(name) + 1);
    return value;
}

bool is_absolute(const char *path) {
    bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                 path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    bool unc = (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    return drive || unc;
}

// The machine's folder for data that all users share, as the environment
// names it: %ProgramData% (%ALLUSERSPROFILE% is the same folder), else the
// ProgramData folder of the system's drive.
void program_data(char *out, std::size_t size) {
    static const char *const variables[] = {"ProgramData", "ALLUSERSPROFILE"};
    for (const char *variable : variables) {
        const char *named = dosenv_environment(variable);
        if (named != nullptr && is_absolute(named) && std::strlen(named) < size) {
            std::memcpy(out, named, std::strlen(named) + 1);
            return;
        }
    }
    const char *drive = dosenv_environment("SystemDrive");
    if (drive == nullptr || std::strlen(drive) != 2 || drive[1] != ':')
        drive = "C:";
    std::snprintf(out, size, "%s\\ProgramData", drive);
}

} // namespace

const char *dosenv_environment(const char *name) {
    if (std::strlen(name) >= sizeof values[0].name)
        return nullptr;
    wchar_t wide_name[64];
    if (!dosenv_win_wide_name(name, wide_name, sizeof wide_name / sizeof wide_name[0]))
        return nullptr;
    DWORD units = GetEnvironmentVariableW(wide_name, wide_value, VALUE_UNITS);
    if (units == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return nullptr;
    if (units >= VALUE_UNITS)
        return nullptr;
    Value *value = slot_for(name);
    if (dosenv_win_utf8(wide_value, units, value->text, sizeof value->text) < 0)
        return nullptr;
    return value->text;
}

bool dosenv_current_directory(char *dest, std::size_t size) {
    DWORD units = GetCurrentDirectoryW(DOSENV_WIDE_PATH_SIZE, wide_directory);
    return units > 0 && units < DOSENV_WIDE_PATH_SIZE &&
           dosenv_win_utf8(wide_directory, units, dest, size) >= 0;
}

const char *dosenv_config_directory() {
    if (!config_directory_known) {
        config_directory_known = true;
        std::size_t room = sizeof config_directory - sizeof "\\Brimstar";
        program_data(config_directory, room);
        std::size_t length = std::strlen(config_directory);
        // C:\ProgramData\ and C:\ProgramData alike.
        while (length > 3 &&
               (config_directory[length - 1] == '\\' || config_directory[length - 1] == '/'))
            --length;
        std::memcpy(config_directory + length, "\\Brimstar", sizeof "\\Brimstar");
    }
    return config_directory;
}
