// SPDX-License-Identifier: ISC
#include "dosenv_files.h"

#include <cerrno>

// Folds errno values into a few negated DOS codes. Anything not listed, such as EACCES, EISDIR or
// even 0, comes out as access denied.
std::int16_t dosenv_dos_error(int errnum) {
    switch (errnum) {
    case ENOENT:
        return DOSENV_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DOSENV_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOSENV_NO_HANDLE_LEFT;
    case EBADF:
        return DOSENV_INVALID_HANDLE;
    case EINVAL:
        return DOSENV_INVALID_ACCESS;
    default:
        return DOSENV_ACCESS_DENIED;
    }
}
