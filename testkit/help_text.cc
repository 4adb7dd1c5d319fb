// SPDX-License-Identifier: ISC
#include "help_text.h"

#include "brtools_install_dirs.h"

#include <sstream>

namespace testkit {

std::vector<std::string> help_items(const std::string &help) {
    std::vector<std::string> items;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ')
            items.push_back(line.substr(2, line.find(' ', 2) - 2));
    return items;
}

std::string manual_page_line(const std::string &program) {
    return "The manual page: " + program + "(1), at " + BRTOOLS_MAN_PAGE_DIR + "/" + program +
           BRTOOLS_MAN_PAGE_SUFFIX + "\n";
}

} // namespace testkit
