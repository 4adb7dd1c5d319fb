// SPDX-License-Identifier: ISC
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testkit {

// Makes a uniquely named directory under TMPDIR, or under /tmp when that is unset or empty, and
// deletes it in the destructor. The writing methods build full paths with at() and create whatever
// parents are needed.
ScratchDir::ScratchDir() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/brtools-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken the owner's permissions from the directory, and without them its
    // entries cannot be removed. ec takes the errors of both calls, so they don't throw from the
    // destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string &name, const std::string &bytes) const {
    std::string full = at(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + full);
    return full;
}

std::string ScratchDir::mkdir(const std::string &name) const {
    std::string full = at(name);
    std::filesystem::create_directories(full);
    return full;
}

} // namespace testkit
