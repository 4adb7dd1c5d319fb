// SPDX-License-Identifier: ISC
#include "ini_test_support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace ini_test {

// Gives each test a freshly reset library and its own folder tree, with helpers that write
// fixtures into the tree and read back what the library merged. SetUp resets the library before it
// enters the tree and names the program directory. TearDown resets it again and leaves the tree.
void IniTest::SetUp() {
    CloseIniFile();
    IniLibrary = IniLibraryState{};
    previous_cwd_ = std::filesystem::current_path();
    dir.mkdir("prog");
    dir.mkdir("work");
    std::filesystem::current_path(dir.at("work"));
    unsetenv("BRUSER");
    use_program_directory("prog/");
}

void IniTest::TearDown() {
    CloseIniFile();
    IniLibrary = IniLibraryState{};
    unsetenv("BRUSER");
    // The current directory belongs to the whole process, so it is put back before dir is
    // destroyed with the fixture.
    std::filesystem::current_path(previous_cwd_);
}

std::string IniTest::put(const std::string &name, const Description &description) {
    return testkit::ini::write(dir.at(name), description);
}

std::string IniTest::put_bytes(const std::string &name, const std::string &bytes) {
    return dir.write(name, bytes);
}

void IniTest::use_program_directory(const std::string &directory) {
    // An empty string and an absolute path pass unchanged.
    std::string full = directory.empty() || directory[0] == '/' ? directory : dir.at(directory);
    // Checked before the copy, which also takes the terminating null. A failed ASSERT_LE leaves
    // only this function, with the former directory still set.
    ASSERT_LE(full.size(), static_cast<std::size_t>(INI_NAME_MAX)) << full;
    std::memcpy(programDirectory, full.c_str(), full.size() + 1);
    SetIniDirectory(programDirectory);
}

void IniTest::set_bruser(const std::string &list) {
    setenv("BRUSER", list.c_str(), 1);
}

std::vector<testkit::ini::Font> fonts(int n, int first_id, int dir_idx) {
    std::vector<testkit::ini::Font> out;
    for (int i = 0; i < n; ++i) {
        int id = first_id + i;
        std::string number = std::to_string(id);
        // For first_id 5 and n 2: "Font 5" with "F5", then "Font 6" with "F6".
        out.push_back({static_cast<std::uint16_t>(id), std::string("Font ").append(number),
                       std::string("F").append(number), static_cast<std::int16_t>(dir_idx)});
    }
    return out;
}

std::vector<std::pair<int, int>> merged_font_index() {
    std::vector<std::pair<int, int>> out;
    out.reserve(static_cast<std::size_t>(IniLibrary.fontCount));
    for (int i = 0; i < IniLibrary.fontCount; ++i)
        out.emplace_back(IniLibrary.fontIndex[i].source, IniLibrary.fontIndex[i].index);
    return out;
}

int open_descriptors() {
    int n = 0;
    // The iterator's own descriptor is counted too, so compare two results.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace ini_test
