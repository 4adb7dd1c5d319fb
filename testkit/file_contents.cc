// SPDX-License-Identifier: ISC
#include "file_contents.h"

#include <filesystem>
#include <fstream>

namespace testkit {

std::string read_file(const std::string &path) {
    // A read that fails (in /proc, of a process that has just ended) ends the
    // text there: the stream's own read turns the failure into its state.
    std::ifstream f(path, std::ios::binary);
    std::string text;
    char piece[65536];
    while (f.read(piece, sizeof piece) || f.gcount() > 0)
        text.append(piece, static_cast<std::size_t>(f.gcount()));
    return text;
}

bool file_exists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace testkit
