// SPDX-License-Identifier: ISC
#include "text.h"

#include <sstream>

namespace testkit {

// Replaces text and splits it into rows.
std::string replace_all(std::string s, const std::string &from, const std::string &to) {
    // The search resumes after the inserted text, so a to that contains from ends: "a" to "aa"
    // turns "aa" into "aaaa".
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::vector<std::string> rows_of(const std::string &text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    // A closing line end adds no empty row.
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

} // namespace testkit
