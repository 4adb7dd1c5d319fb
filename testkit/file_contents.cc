// SPDX-License-Identifier: ISC
#include "file_contents.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testkit {

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace testkit
