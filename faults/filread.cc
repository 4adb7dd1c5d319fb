// SPDX-License-Identifier: ISC
#include "fil.h"

#include <cerrno>
#include <unistd.h>

int16_t fil_read(int16_t handle, void *buffer, uint16_t count) {
    if (handle < 0)
        return FIL_INVALID_HANDLE;
    std::size_t want = count > INT16_MAX ? INT16_MAX : count;
    char *to = static_cast<char *>(buffer);
    std::size_t got = 0;
    // A pipe or a terminal may hand over less than there is: read on until
    // the count is reached or the end is.
    while (got < want) {
        ssize_t n = read(handle, to + got, want - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got > 0 ? static_cast<int16_t>(got) : fil_error(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<int16_t>(got);
}
