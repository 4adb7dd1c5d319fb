// SPDX-License-Identifier: ISC
// Runs a built program with its standard output on a terminal, to see the
// exact bytes it writes there: a pseudo-terminal without output processing
// (a "\n" stays one byte), standard input from /dev/null (or closed),
// standard error captured apart, and no controlling terminal, so that
// nothing waits for a key.
#pragma once

#include "testkit/process.h"

#include <string>
#include <vector>

namespace testkit {

// Uses every option but stdin_data and stdin_from_dev_null (standard input
// reads /dev/null, unless stdin_closed); out holds what the program wrote
// to the terminal, err what it wrote to standard error.
RunResult run_on_terminal(const std::string &program, const std::vector<std::string> &args,
                          const RunOptions &options = {});

} // namespace testkit
