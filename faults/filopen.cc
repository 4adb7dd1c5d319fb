// SPDX-License-Identifier: ISC
#include "fil.h"

// Both routines forward to the platform layer, which remembers the failure reason; read it before
// another open fails.
int16_t fil_open(const char *path, uint16_t mode) {
    return dosenv_open_existing(path, mode);
}

int fil_open_failure() {
    return dosenv_open_failure();
}
