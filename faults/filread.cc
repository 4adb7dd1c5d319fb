// SPDX-License-Identifier: ISC
#include "fil.h"

int16_t fil_read(int16_t handle, void *buffer, uint16_t count) {
    if (handle < 0)
        return FIL_INVALID_HANDLE;
    std::size_t want = count > INT16_MAX ? INT16_MAX : count;
    int error = 0;
    std::size_t got = dosenv_file_read(handle, buffer, want, &error);
    // What was read before a failing read still counts.
    if (got == 0 && error != 0)
        return dosenv_dos_error(error);
    return static_cast<int16_t>(got);
}
