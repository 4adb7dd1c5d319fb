// SPDX-License-Identifier: ISC
#include "reason_test.h"

#include "brtools_config_dir.h"
#include "testkit/ordinary_user.h"
#include "testkit/private_mount.h"
#include "testkit/process.h"
#include "testkit/text.h"
#include "testkit/tty/tmux_terminal.h"

namespace testkit {

ReasonTest::ReasonTest() {
    open_to_all(dir);
}

void ReasonTest::skip_unless_runnable(bool as_ordinary_user, const ExpectedFailure &expected) {
    if (as_ordinary_user)
        TESTKIT_SKIP_WITHOUT_ORDINARY_USER();
    // Either text may name the configuration directory, so both are searched: $C in the reason
    // alone is enough to need it hidden.
    for (const std::string *s : {&expected.out, &expected.reason})
        if (s->find("$C") != std::string::npos)
            TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
}

std::string ReasonTest::expand(const std::string &s) const {
    // $D is replaced first and $C in the result: with the scratch folder at /tmp/a, "$D/x" becomes
    // "/tmp/a/x".
    return replace_all(replace_all(s, "$D", dir.path()), "$C", BRTOOLS_CONFIG_DIR);
}

std::vector<std::string> ReasonTest::command_line(const std::vector<std::string> &argv,
                                                  bool as_ordinary_user) const {
    // The parameter hides the function of the same name, so the call has to be qualified.
    return as_ordinary_user ? testkit::as_ordinary_user(argv) : argv;
}

void ReasonTest::expect_told_on_a_terminal(const std::vector<std::string> &argv,
                                           const std::string &cwd,
                                           const ExpectedFailure &expected) const {
    // 400 columns leave room for a long reason on one row. In a narrower pane it would wrap, so
    // that row 0 held only its start and row 1 was not empty.
    auto r = run_with_stderr_on_terminal(argv, {.columns = 400, .cwd = cwd});
    EXPECT_EQ(r.exit_code, expected.exit_code);
    EXPECT_EQ(r.out, expand(expected.out));
    EXPECT_EQ(r.rows[0], expand(expected.reason)) << r.screen;
    EXPECT_EQ(r.rows[1], "") << r.screen;
}

void ReasonTest::expect_nothing_added_in_a_pipe(const std::vector<std::string> &argv,
                                                const std::string &cwd,
                                                const ExpectedFailure &expected) const {
    // run() takes the program and its arguments apart, so argv must hold at least the program.
    auto r = run(argv[0], {argv.begin() + 1, argv.end()}, {.cwd = cwd, .timeout_seconds = 30});
    EXPECT_EQ(r.exit_code, expected.exit_code);
    EXPECT_EQ(r.out, expand(expected.out));
    EXPECT_EQ(r.err, "");
}

} // namespace testkit
