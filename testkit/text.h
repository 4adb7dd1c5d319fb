// SPDX-License-Identifier: ISC
// Small text helpers for the tests' expected outputs.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// s with every occurrence of from replaced by to (from not empty).
std::string replace_all(std::string s, const std::string &from, const std::string &to);

// The lines of text (a terminal's rows as tmux captures them), each without
// its trailing blanks.
std::vector<std::string> rows_of(const std::string &text);

} // namespace testkit
