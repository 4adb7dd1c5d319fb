// SPDX-License-Identifier: ISC
// Why a file could not be used, said at a terminal: after its fixed message
// on standard output, a failure of pressa or unpressa adds one line on
// standard error in the form of the system's own tools,
//     pressa: secret: Permission denied
// but only when standard error is a terminal, so that scripts, pipes and
// logs see exactly the messages they always saw.
#pragma once

// error is an errno value, or FILE_IS_THE_INPUT (file_pair.h).
void tell_reason(const char *program, const char *file_name, int error);
