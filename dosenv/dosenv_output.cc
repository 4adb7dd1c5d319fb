// SPDX-License-Identifier: ISC
#include "dosenv_output.h"

#include "dosenv_descriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the first noted cause of a failed write, since later calls may change errno before the
// final check reports it.
int first_failure = 0; // errno of the first failed write to standard output, or 0

} // namespace

void dosenv_output_note() {
    if (first_failure == 0 && std::ferror(stdout))
        first_failure = errno;
}

bool dosenv_output_written() {
    if (std::fflush(stdout) != 0)
        dosenv_output_note();
    // Checked apart from the stream: writes to a null device opened in its place succeed.
    if ((dosenv_closed_at_start() & DOSENV_STDOUT_WAS_CLOSED) != 0)
        first_failure = EBADF;
    return first_failure == 0 && !std::ferror(stdout);
}

bool dosenv_output_finish(const char *program) {
    if (dosenv_output_written())
        return true;
    // EIO stands in when the stream's error flag is set but no cause was noted.
    std::fprintf(stderr, "%s: cannot write the report: %s\n", program,
                 std::strerror(first_failure != 0 ? first_failure : EIO));
    return false;
}
