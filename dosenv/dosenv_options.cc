// SPDX-License-Identifier: ISC
#include "dosenv_options.h"

#include "brtools_install_dirs.h"
#include "brtools_version.h"
#include "dosenv_files.h"
#include "dosenv_print.h"
#include "dosenv_program_path.h"

#include <cstdio>
#include <cstring>

namespace {

char page_folder[DOSENV_PATH_SIZE]; // the folder that holds the manual page, its separator last

// The folder of the manual page: the build's man page directory, or the
// program's own folder where the page lies beside the program.
const char *manual_page_folder(const char *argv0) {
    if constexpr (!BRTOOLS_MAN_PAGE_BESIDE_PROGRAM) {
        std::snprintf(page_folder, sizeof page_folder, "%s/", BRTOOLS_MAN_PAGE_DIR);
        return page_folder;
    }
    if (!dosenv_program_path(argv0, page_folder, sizeof page_folder))
        return "";
    std::size_t folder = 0;
    for (std::size_t i = 0; page_folder[i] != '\0'; ++i)
        if (page_folder[i] == '/' || page_folder[i] == '\\' || page_folder[i] == ':')
            folder = i + 1;
    page_folder[folder] = '\0';
    return page_folder;
}

} // namespace

bool dosenv_answer_standard_option(int argc, char **argv, const char *program, const char *usage) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        dosenv_printf(stdout, "%s (%s) %s\n", program, BRTOOLS_PACKAGE_NAME, BRTOOLS_VERSION);
        return true;
    }
    if (usage != nullptr && std::strcmp(argv[1], "--help") == 0) {
        dosenv_print(stdout, usage);
        dosenv_printf(stdout, "\nThe manual page: %s(1), at %s%s%s\n", program,
                      manual_page_folder(argv[0]), program, BRTOOLS_MAN_PAGE_SUFFIX);
        return true;
    }
    return false;
}
