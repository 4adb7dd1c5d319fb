// SPDX-License-Identifier: ISC
// Small text helpers for the tests' expected outputs.
#pragma once

#include <string>

namespace testkit {

// s with every occurrence of from replaced by to (from not empty).
std::string replace_all(std::string s, const std::string &from, const std::string &to);

} // namespace testkit
