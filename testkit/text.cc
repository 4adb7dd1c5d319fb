// SPDX-License-Identifier: ISC
#include "text.h"

namespace testkit {

// Searches on after the inserted text, so "a" to "aa" turns "aba" into "aabaa" and ends.
std::string replace_all(std::string s, const std::string &from, const std::string &to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

} // namespace testkit
