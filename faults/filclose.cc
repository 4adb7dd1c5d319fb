// SPDX-License-Identifier: ISC
#include "fil.h"

// Hands the handle straight to the platform layer and returns its result unchanged.
int16_t fil_close(int16_t handle) {
    return dosenv_file_close(handle);
}
