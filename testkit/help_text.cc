// SPDX-License-Identifier: ISC
#include "help_text.h"

#include "brtools_install_dirs.h"
#include "windows_programs.h"

#include <filesystem>
#include <sstream>

namespace testkit {

std::vector<std::string> help_items(const std::string &help) {
    std::vector<std::string> items;
    std::istringstream in(help);
    // Deeper indented lines are passed over: "  -o FILE" gives "-o", "     more" gives nothing.
    // When no blank follows the word, find returns npos, and the count, still huge after taking
    // off 2, makes substr run to the line's end.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("  ") && line.size() > 2 && line[2] != ' ')
            items.push_back(line.substr(2, line.find(' ', 2) - 2));
    return items;
}

std::string manual_page_line(const std::string &program, const std::string &installed_at) {
    // Without installed_at there is no folder to name, so the build's man page directory is used
    // here too.
    if (against_windows_build() && !installed_at.empty())
        return "The manual page: " + program + "(1), at " +
               wine_path(std::filesystem::path(installed_at).parent_path().string()) + "\\" +
               program + ".txt\n";
    return "The manual page: " + program + "(1), at " + BRTOOLS_MAN_PAGE_DIR + "/" + program +
           BRTOOLS_MAN_PAGE_SUFFIX + "\n";
}

} // namespace testkit
