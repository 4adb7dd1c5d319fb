// SPDX-License-Identifier: ISC
// What the library's tests share: a fresh library state for every test, a
// scratch folder that is the current directory, and installations written
// into it with the fixture writer.
#pragma once

#include "ini_internal.h"
#include "testkit/ini/ini_fixture.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ini_test {

using testkit::ini::Description;
using testkit::ini::Kind;

// The scratch folder holds "prog/" (the program directory) and "work/" (the
// current directory); BRUSER is unset.
class IniTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a configuration file at a path relative to the scratch folder.
    std::string put(const std::string &name, const Description &description);
    // Writes raw bytes at a path relative to the scratch folder.
    std::string put_bytes(const std::string &name, const std::string &bytes);
    std::string at(const std::string &name) const { return dir.at(name); }
    // Sets the program directory (relative to the scratch folder, or absolute).
    void use_program_directory(const std::string &directory);
    void set_bruser(const std::string &list);

    testkit::ScratchDir dir;
    char programDirectory[INI_NAME_SIZE] = "";

  private:
    std::string previous_cwd_;
};

// n fonts with IDs first, first + 1, ... and the directory index given.
std::vector<testkit::ini::Font> fonts(int n, int first_id, int dir_idx = 0);

// The merged font index as (source, index) pairs.
std::vector<std::pair<int, int>> merged_font_index();

// The number of files this process holds open.
int open_descriptors();

} // namespace ini_test
