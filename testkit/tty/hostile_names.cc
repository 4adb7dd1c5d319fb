// SPDX-License-Identifier: ISC
#include "hostile_names.h"

#include "testkit/text.h"
#include "testkit/tty/pty_run.h"

namespace testkit {

RunResult run_with_both_on_terminal(const std::string &program,
                                    const std::vector<std::string> &args,
                                    const RunOptions &options) {
    std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return run_on_terminal("/bin/sh", shell_args, options);
}

std::string with_name(const std::string &text, const std::string &name) {
    return replace_all(text, "$H", name);
}

} // namespace testkit
