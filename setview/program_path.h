// SPDX-License-Identifier: ISC
// The program's own path, as the first element of the argument vector gives
// it on DOS: that element when it names a path (holds a "/"), otherwise the
// file the shell found under that name along PATH (the first executable
// regular file), and the element itself when there is none.
#pragma once

const char *ProgramPath(const char *argv0);
