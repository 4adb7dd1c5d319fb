// SPDX-License-Identifier: ISC
// A file's name in pressa's and unpressa's messages and reason lines is
// shown at a terminal, never obeyed: for a name holding escape sequences,
// C1 controls (raw and in UTF-8) and line ends, and for one in Cyrillic,
// CJK and accented letters, every message that names a file gets, at a
// terminal, the name with each control as "?" (by the rule of the locale's
// character set), and in a pipe the name's exact bytes.
#include "testkit/scratch_dir.h"
#include "testkit/tty/hostile_names.h"
#include "testkit/tty/names_in_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using testkit::with_name;

const std::string pressa = PRESSA_EXE;
const std::string unpressa = UNPRESSA_EXE;

struct MessageCase {
    const char *name;
    std::string program;
    // Makes what the name stands for; false when it cannot be made here.
    std::function<bool(const testkit::ScratchDir &, const std::string &name)> prepare;
    std::vector<std::string> args; // "$H" where the name stands
    std::string message;           // on standard output (or error, see below)
    std::string reason;            // the line that follows at a terminal's standard error, or none
    int exit_code;
    bool message_on_standard_error = false; // the output is standard output
    friend void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }
};

bool files(const testkit::ScratchDir &dir, const std::string &) {
    dir.write("in.txt", "some text to compress\n");
    dir.write("good.prs", std::string("\x0c\x61\x00", 3)); // "a"
    return true;
}

// Opens, then every read fails.
bool unreadable(const testkit::ScratchDir &dir, const std::string &name) {
    return symlink("/proc/self/mem", dir.at(name).c_str()) == 0;
}

// Takes no byte: a device like /dev/full (only root may make one).
bool full(const testkit::ScratchDir &dir, const std::string &name) {
    return files(dir, name) && mknod(dir.at(name).c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

bool not_a_stream(const testkit::ScratchDir &dir, const std::string &name) {
    dir.write(name, "plain text");
    return true;
}

const MessageCase cases[] = {
    {"pressa_input_missing",
     pressa,
     files,
     {"$H", "out.prs"},
     "Unable to open file <$H> for input.\n",
     "pressa: $H: No such file or directory\n",
     2},
    {"pressa_output_in_a_missing_folder",
     pressa,
     files,
     {"in.txt", "$H/out.prs"},
     "Unable to open file <$H/out.prs> for output.\n",
     "pressa: $H/out.prs: No such file or directory\n",
     3},
    {"pressa_input_unreadable",
     pressa,
     unreadable,
     {"$H", "out.prs"},
     "Unable to read file <$H>.\n",
     "pressa: $H: Input/output error\n",
     4},
    {"pressa_output_full",
     pressa,
     full,
     {"in.txt", "$H"},
     "Unable to write file <$H>.\n",
     "pressa: $H: No space left on device\n",
     4},
    {"unpressa_input_missing",
     unpressa,
     files,
     {"$H", "out.txt"},
     "Unable to open file <$H> for input.\n",
     "unpressa: $H: No such file or directory\n",
     2},
    {"unpressa_output_in_a_missing_folder",
     unpressa,
     files,
     {"good.prs", "$H/out.txt"},
     "Unable to open file <$H/out.txt> for output.\n",
     "unpressa: $H/out.txt: No such file or directory\n",
     3},
    {"unpressa_input_unreadable",
     unpressa,
     unreadable,
     {"$H", "out.txt"},
     "Unable to read file <$H>.\n",
     "unpressa: $H: Input/output error\n",
     4},
    {"unpressa_output_full",
     unpressa,
     full,
     {"good.prs", "$H"},
     "Unable to write file <$H>.\n",
     "unpressa: $H: No space left on device\n",
     4},
    // Restored data on standard output: the message goes beside it.
    {"unpressa_input_missing_data_to_standard_output",
     unpressa,
     files,
     {"$H", "-"},
     "Unable to open file <$H> for input.\n",
     "unpressa: $H: No such file or directory\n",
     2,
     true},
    {"unpressa_not_a_stream",
     unpressa,
     not_a_stream,
     {"$H", "out.txt"},
     "File <$H> is not a valid compressed stream: its first byte is not the header byte 0x0C.\n",
     "",
     5},
};

// The case's run in the folder, with the name.
bool named_run(const testkit::ScratchDir &dir, const MessageCase &c,
               const testkit::NameForms &forms, testkit::NamedRun *run) {
    if (!c.prepare(dir, forms.bytes))
        return false;
    run->program = c.program;
    for (const auto &a : c.args)
        run->args.push_back(with_name(a, forms.bytes));
    run->cwd = dir.path();
    run->exit_code = c.exit_code;
    (c.message_on_standard_error ? run->err_in_a_pipe : run->in_a_pipe) =
        with_name(c.message, forms.bytes);
    run->at_utf8_terminal = with_name(c.message + c.reason, forms.utf8);
    run->at_plain_terminal = with_name(c.message + c.reason, forms.plain);
    return true;
}

TESTKIT_NAMES_IN_MESSAGES(Pressa, cases, named_run);

} // namespace
