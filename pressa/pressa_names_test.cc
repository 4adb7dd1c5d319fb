// SPDX-License-Identifier: ISC
// A file's name in pressa's and unpressa's messages and reason lines is
// shown at a terminal, never obeyed: for a name holding escape sequences,
// C1 controls (raw and in UTF-8) and line ends, and for one in Cyrillic,
// CJK and accented letters, every message that names a file gets, at a
// terminal, the name with each control as "?" (by the rule of the locale's
// character set), and in a pipe the name's exact bytes.
#include "testkit/scratch_dir.h"
#include "testkit/tty/hostile_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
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
    std::string message;           // on standard output
    int exit_code;
    std::string reason; // the line that follows at a terminal's standard error, or none
    friend void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }
};

// A name and the forms it is shown in.
struct NameForms {
    const char *label;
    std::string bytes, utf8, plain;
};

const NameForms hostile = {"hostile", testkit::hostile_name, testkit::hostile_name_utf8,
                           testkit::hostile_name_plain};
const NameForms letters = {"letters", testkit::letters_name, testkit::letters_name,
                           testkit::letters_name_plain};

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

class NamesInMessages : public testing::TestWithParam<std::tuple<MessageCase, NameForms>> {
  protected:
    void SetUp() override {
        const auto &[c, forms] = GetParam();
        if (!c.prepare(dir, forms.bytes))
            GTEST_SKIP() << "cannot be made here (a device needs root)";
    }
    std::vector<std::string> args() const {
        const auto &[c, forms] = GetParam();
        std::vector<std::string> out;
        for (const auto &a : c.args)
            out.push_back(with_name(a, forms.bytes));
        return out;
    }
    testkit::ScratchDir dir;
};

TEST_P(NamesInMessages, InAPipeKeepTheirBytes) {
    const auto &[c, forms] = GetParam();
    auto r = testkit::run(c.program, args(), {.cwd = dir.path()});
    EXPECT_EQ(r.out, with_name(c.message, forms.bytes));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, c.exit_code);
}

TEST_P(NamesInMessages, AtATerminalAreShownNeverObeyed) {
    const auto &[c, forms] = GetParam();
    for (const auto &[locale, shown] :
         {std::pair{testkit::utf8_locale, forms.utf8}, std::pair{testkit::c_locale, forms.plain}}) {
        auto r = testkit::run_with_both_on_terminal(c.program, args(),
                                                    {.cwd = dir.path(), .env_set = locale});
        EXPECT_EQ(r.out, with_name(c.message + c.reason, shown)) << locale[1];
        EXPECT_EQ(r.exit_code, c.exit_code) << locale[1];
    }
}

const MessageCase cases[] = {
    {"pressa_input_missing",
     pressa,
     files,
     {"$H", "out.prs"},
     "Unable to open file <$H> for input.\n",
     2,
     "pressa: $H: No such file or directory\n"},
    {"pressa_output_in_a_missing_folder",
     pressa,
     files,
     {"in.txt", "$H/out.prs"},
     "Unable to open file <$H/out.prs> for output.\n",
     3,
     "pressa: $H/out.prs: No such file or directory\n"},
    {"pressa_input_unreadable",
     pressa,
     unreadable,
     {"$H", "out.prs"},
     "Unable to read file <$H>.\n",
     4,
     "pressa: $H: Input/output error\n"},
    {"pressa_output_full",
     pressa,
     full,
     {"in.txt", "$H"},
     "Unable to write file <$H>.\n",
     4,
     "pressa: $H: No space left on device\n"},
    {"unpressa_input_missing",
     unpressa,
     files,
     {"$H", "out.txt"},
     "Unable to open file <$H> for input.\n",
     2,
     "unpressa: $H: No such file or directory\n"},
    {"unpressa_output_in_a_missing_folder",
     unpressa,
     files,
     {"good.prs", "$H/out.txt"},
     "Unable to open file <$H/out.txt> for output.\n",
     3,
     "unpressa: $H/out.txt: No such file or directory\n"},
    {"unpressa_input_unreadable",
     unpressa,
     unreadable,
     {"$H", "out.txt"},
     "Unable to read file <$H>.\n",
     4,
     "unpressa: $H: Input/output error\n"},
    {"unpressa_output_full",
     unpressa,
     full,
     {"good.prs", "$H"},
     "Unable to write file <$H>.\n",
     4,
     "unpressa: $H: No space left on device\n"},
    {"unpressa_not_a_stream",
     unpressa,
     not_a_stream,
     {"$H", "out.txt"},
     "File <$H> is not a valid compressed stream: its first byte is not the header byte 0x0C.\n",
     5,
     ""},
};

// The same messages at real terminals, tmux and xterm, in a UTF-8 and in
// the C locale (where xterm takes 0x80 to 0x9F for C1 controls): no title
// taken, nothing typed into the input; and in UTF-8, each message with its
// name's "?", the letters as they are.
TEST(PressaAtRealTerminals, NoMessageDrivesThem) {
    std::vector<std::unique_ptr<testkit::ScratchDir>> folders;
    std::string script;
    std::vector<std::string> shown;
    for (const MessageCase &c : cases) {
        for (const NameForms &forms : {hostile, letters}) {
            folders.push_back(std::make_unique<testkit::ScratchDir>());
            if (!c.prepare(*folders.back(), forms.bytes))
                continue;
            std::vector<std::string> args;
            for (const auto &a : c.args)
                args.push_back(with_name(a, forms.bytes));
            script += testkit::command_in(folders.back()->path(), c.program, args);
            shown.push_back(with_name(c.message + c.reason, forms.utf8));
        }
    }
    testkit::ScratchDir cwd;
    EXPECT_EQ(testkit::real_terminals_driven(script, shown, cwd.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Pressa, NamesInMessages,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(hostile, letters)),
                         [](const auto &p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

} // namespace
