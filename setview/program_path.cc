// SPDX-License-Identifier: ISC
#include "program_path.h"

#include "dosenv_files.h"
#include "dosenv_program_path.h"

namespace {

char foundPath[DOSENV_PATH_SIZE]; // the program's path, as found

} // namespace

const char *ProgramPath(const char *argv0) {
    if (argv0 == nullptr)
        return "";
    // A path too long to keep is the element itself, which ExtractPath then
    // refuses as too long.
    return dosenv_program_path(argv0, foundPath, sizeof foundPath) ? foundPath : argv0;
}
