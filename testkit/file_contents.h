// SPDX-License-Identifier: ISC
// Reading a test's files whole. Portable: the Windows build's tests use it
// too.
#pragma once

#include <string>

namespace testkit {

// The whole content of a file; an empty string when it cannot be opened,
// what came before the failure when a read fails.
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);

} // namespace testkit
