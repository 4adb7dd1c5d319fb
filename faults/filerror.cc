// SPDX-License-Identifier: ISC
#include "fil.h"

#include <cerrno>

// Folds a system call's errno into the few DOS codes; an errno without a case, such as EACCES,
// EISDIR or EIO, becomes access denied.
int16_t fil_error(int errnum) {
    switch (errnum) {
    case ENOENT:
        return FIL_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FIL_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return FIL_NO_HANDLE_LEFT;
    case EBADF:
        return FIL_INVALID_HANDLE;
    case EINVAL:
        return FIL_INVALID_ACCESS;
    default:
        return FIL_ACCESS_DENIED;
    }
}
