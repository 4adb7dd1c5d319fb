// SPDX-License-Identifier: ISC
// The configuration library on a network installation whose BRUSER.INI and
// BRNET.INI hold arbitrary bytes: the pair opened, its font index built,
// read and merged, and the report over what it returned.
//
// Input: one byte for the read mode (SETVIEW's merged view most of the
// time), two for the length of the user's file (little-endian, cut to what
// follows), the user's file, then the network file.
#include "fuzz_target.h"
#include "ini_run.h"

#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Whether the current folder holds a BRUSER.INI, whatever the case of its
// name, as the library would find it there.
bool users_file_here() {
    for (const auto &entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        if (name == "BRUSER.INI")
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // BRNET.INI in the program directory, BRUSER.INI found along BRUSER.
    static const std::string directory = [] {
        // The user's file is looked for in the current folder first.
        fuzz::check(!users_file_here(), "the current folder holds a BRUSER.INI");
        std::string users = fuzz::scratch().mkdir("users");
        setenv("BRUSER", users.c_str(), 1);
        return fuzz::scratch().mkdir("network") + "/";
    }();
    if (size < 3)
        return 0;
    static const std::int16_t modes[] = {Merged, Primary, Network, Merged};
    std::size_t rest = size - 3;
    std::size_t user_size = fuzz::u16(data + 1) % (rest + 1);
    fuzz::write_file("users/BRUSER.INI", data + 3, user_size);
    fuzz::write_file("network/BRNET.INI", data + 3 + user_size, rest - user_size);

    ini_fuzz::Run run;
    run.program_directory = directory.c_str();
    run.mode = modes[data[0] & 3];
    run.primary = data + 3;
    run.primary_size = user_size;
    run.network_size = rest - user_size;
    ini_fuzz::run(run);
    return 0;
}
