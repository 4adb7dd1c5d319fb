// SPDX-License-Identifier: ISC
#include "windows_programs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testkit {

namespace {

// Chooses between the Linux programs and their Windows counterparts by one environment variable,
// read anew at each call. Unset and empty mean the same: the Linux program is used as it is and
// the Windows paths are empty.
std::string windows_build() {
    const char *build = std::getenv("BRTOOLS_TEST_WINDOWS_BUILD");
    return build != nullptr ? build : "";
}

std::string base_name(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

bool against_windows_build() {
    return !windows_build().empty();
}

std::string windows_program(const std::string &linux_path) {
    if (!against_windows_build())
        return "";
    // Only the file name counts here, not its folder. A missing script throws at once, with its
    // path in the message.
    std::string script = windows_build() + "/wine-programs/" + base_name(linux_path);
    if (!std::filesystem::exists(script))
        throw std::runtime_error("the Windows build has no " + script);
    return script;
}

std::string built_program(const std::string &linux_path) {
    return against_windows_build() ? windows_program(linux_path) : linux_path;
}

std::string windows_exe(const std::string &linux_path) {
    if (!against_windows_build())
        return "";
    // The program's last folder is kept: /x/tools/foo gives tools/foo.exe under the build's
    // folder.
    return windows_build() + "/" +
           std::filesystem::path(linux_path).parent_path().filename().string() + "/" +
           base_name(linux_path) + ".exe";
}

std::string wine_run() {
    return against_windows_build() ? windows_build() + "/wine-run" : "";
}

void install_program(const std::string &linux_path, const std::string &where) {
    if (!against_windows_build()) {
        // Fails when something is already at where, unlike the copy below, which overwrites.
        if (symlink(linux_path.c_str(), where.c_str()) != 0)
            throw std::runtime_error("cannot link " + where);
        return;
    }
    // A copy of the program beside the script, so that the program's own
    // folder is the installation's.
    std::filesystem::copy_file(windows_exe(linux_path), where + ".exe",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream script(where, std::ios::trunc);
    script << "#!/bin/sh\nLC_ALL=C.UTF-8 exec '" << wine_run() << "' '" << where
           << ".exe' \"$@\"\n";
    // Closing writes out what is buffered, so that the test below sees a failed write too.
    script.close();
    if (!script)
        throw std::runtime_error("cannot write " + where);
    // A new file is not executable, and the script has to be.
    std::filesystem::permissions(where, std::filesystem::perms::owner_all);
}

std::string wine_path(const std::string &linux_path) {
    // The path has to be absolute: a/b would give Z:a\b, which is relative to the drive's current
    // folder.
    std::string path = "Z:" + linux_path;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace testkit
