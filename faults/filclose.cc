// SPDX-License-Identifier: ISC
#include "fil.h"

#include <cerrno>
#include <unistd.h>

int16_t fil_close(int16_t handle) {
    if (handle < 0)
        return FIL_INVALID_HANDLE;
    // Linux closes the descriptor even when close is interrupted: no retry.
    if (close(handle) != 0 && errno == EBADF)
        return FIL_INVALID_HANDLE;
    return 0;
}
