// SPDX-License-Identifier: ISC
// Names in faults' messages and reason lines are shown at a terminal, never
// obeyed: the report's name after the open-failure text, and the paths of
// the catalogues it tried (the program's own directory among them), each
// holding escape sequences, C1 controls (raw and in UTF-8) and line ends,
// or Cyrillic, CJK and accented letters. At a terminal each control shows
// as "?" by the rule of the locale's character set; in a pipe every byte is
// as it always was.
#include "test/faults_test_fixtures.h"

#include "brtools_config_dir.h"
#include "testkit/scratch_dir.h"
#include "testkit/text.h"
#include "testkit/tty/hostile_names.h"
#include "testkit/tty/names_in_messages.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testkit::replace_all;
using testkit::with_name;

struct MessageCase {
    const char *name;
    // In these "$H" stands for the name, "$D" for the scratch folder and
    // "$C" for the configuration directory.
    std::string program; // the link to faults that is started, in a folder of its own
    std::vector<std::string> args;
    std::string out; // on standard output
    int exit_code;
    std::string reason;       // the line that follows on a terminal's standard error
    bool reason_on_a_new_row; // the message leaves its row open
    friend void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }
};

const std::string no_such_file = "No such file or directory";

const MessageCase cases[] = {
    {"report_missing",
     "inst/faults",
     {"$H.err"},
     "Cannot open file $H.err",
     0,
     "faults: $H.err: " + no_such_file,
     true},
    {"catalogue_missing_beside_the_program",
     "$H/faults",
     {"report.err"},
     "(A0001) Cannot read message. 'init.err' not found\n\r\n",
     1,
     "faults: $D/$H/init.err: " + no_such_file + "; $C/init.err: " + no_such_file,
     false},
};

// The case's run in the folder, with the name: a catalogue beside
// inst/faults, a folder of the name for the other link.
bool named_run(const testkit::ScratchDir &dir, const MessageCase &c,
               const testkit::NameForms &forms, testkit::NamedRun *run) {
    dir.mkdir("inst");
    dir.write("inst/init.err", faults_test::catalogue());
    dir.mkdir(forms.bytes);
    run->program = dir.at(with_name(c.program, forms.bytes));
    if (symlink(FAULTS_EXE, run->program.c_str()) != 0)
        return false;
    auto expand = [&](const std::string &s, const std::string &name) {
        return with_name(replace_all(replace_all(s, "$D", dir.path()), "$C", BRTOOLS_CONFIG_DIR),
                         name);
    };
    for (const auto &a : c.args)
        run->args.push_back(expand(a, forms.bytes));
    run->cwd = dir.path();
    run->exit_code = c.exit_code;
    // The catalogue not found anywhere: nor in the configuration directory.
    run->needs_hidden_config_dirs = c.reason.find("$C") != std::string::npos;
    run->in_a_pipe = expand(c.out, forms.bytes);
    std::string told = (c.reason_on_a_new_row ? "\n" : "") + c.reason + "\n";
    run->at_utf8_terminal = expand(c.out + told, forms.utf8);
    run->at_plain_terminal = expand(c.out + told, forms.plain);
    return true;
}

TESTKIT_NAMES_IN_MESSAGES(Faults, cases, named_run);

} // namespace
