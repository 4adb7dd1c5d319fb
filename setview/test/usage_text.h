// SPDX-License-Identifier: ISC
// setview's usage text as its tests expect it: six messages, each shown
// here without the newline it begins with.
#pragma once

#include <string>
#include <vector>

namespace setview_test {

inline const std::vector<std::string> USAGE = {
    "  Quillfen INI File Display Utility for Brimstar LAN",
    "",
    "  Usage: SETVIEW [ <INIFile> ]",
    "",
    "     where <INIFile> is the filename of a specific .INI file.",
    ""};

} // namespace setview_test
