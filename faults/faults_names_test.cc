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

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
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

struct NameForms {
    const char *label;
    std::string bytes, utf8, plain;
};

const NameForms hostile = {"hostile", testkit::hostile_name, testkit::hostile_name_utf8,
                           testkit::hostile_name_plain};
const NameForms letters = {"letters", testkit::letters_name, testkit::letters_name,
                           testkit::letters_name_plain};

const std::string no_such_file = "No such file or directory";

// One case with one name, in a scratch folder of its own.
class CaseRun {
  public:
    CaseRun(const testkit::ScratchDir &dir, const MessageCase &c, const NameForms &forms)
        : dir_(dir), c_(c), forms_(forms) {}
    // A catalogue beside inst/faults, a folder of the name for the other.
    bool prepare() const {
        dir_.mkdir("inst");
        dir_.write("inst/init.err", faults_test::catalogue());
        dir_.mkdir(forms_.bytes);
        return symlink(FAULTS_EXE, program().c_str()) == 0;
    }
    std::string expand(const std::string &s, const std::string &name) const {
        return with_name(replace_all(replace_all(s, "$D", dir_.path()), "$C", BRTOOLS_CONFIG_DIR),
                         name);
    }
    std::string program() const { return dir_.at(with_name(c_.program, forms_.bytes)); }
    std::vector<std::string> args() const {
        std::vector<std::string> out;
        for (const auto &a : c_.args)
            out.push_back(expand(a, forms_.bytes));
        return out;
    }
    // What a terminal shows in a locale whose form of the name is shown.
    std::string at_a_terminal(const std::string &shown) const {
        return expand(c_.out + (c_.reason_on_a_new_row ? "\n" : "") + c_.reason + "\n", shown);
    }

  private:
    const testkit::ScratchDir &dir_;
    const MessageCase &c_;
    const NameForms &forms_;
};

class NamesInMessages : public testing::TestWithParam<std::tuple<MessageCase, NameForms>> {
  protected:
    void SetUp() override { ASSERT_TRUE(run.prepare()); }
    const MessageCase &c() const { return std::get<0>(GetParam()); }
    const NameForms &forms() const { return std::get<1>(GetParam()); }
    testkit::ScratchDir dir;
    CaseRun run{dir, std::get<0>(GetParam()), std::get<1>(GetParam())};
};

TEST_P(NamesInMessages, InAPipeKeepTheirBytes) {
    auto r = testkit::run(run.program(), run.args(), {.cwd = dir.path()});
    EXPECT_EQ(r.out, run.expand(c().out, forms().bytes));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, c().exit_code);
}

TEST_P(NamesInMessages, AtATerminalAreShownNeverObeyed) {
    for (const auto &[locale, shown] : {std::pair{testkit::utf8_locale, forms().utf8},
                                        std::pair{testkit::c_locale, forms().plain}}) {
        auto r = testkit::run_with_both_on_terminal(run.program(), run.args(),
                                                    {.cwd = dir.path(), .env_set = locale});
        EXPECT_EQ(r.out, run.at_a_terminal(shown)) << locale[1];
        EXPECT_EQ(r.exit_code, c().exit_code) << locale[1];
    }
}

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

// The same messages at real terminals, tmux and xterm, in a UTF-8 and in
// the C locale (where xterm takes 0x80 to 0x9F for C1 controls): no title
// taken, nothing typed into the input; and in UTF-8, each message with its
// name's "?", the letters as they are. faults runs in a session of its own,
// without the terminal's keys, so that a failed catalogue's wait ends.
TEST(FaultsAtRealTerminals, NoMessageDrivesThem) {
    std::vector<std::unique_ptr<testkit::ScratchDir>> folders;
    std::string script;
    std::vector<std::string> shown;
    for (const MessageCase &c : cases) {
        for (const NameForms &forms : {hostile, letters}) {
            folders.push_back(std::make_unique<testkit::ScratchDir>());
            CaseRun run(*folders.back(), c, forms);
            ASSERT_TRUE(run.prepare());
            std::vector<std::string> command = {"-w", run.program()};
            for (const auto &a : run.args())
                command.push_back(a);
            script += testkit::command_in(folders.back()->path(), "/usr/bin/setsid", command);
            script.insert(script.size() - 1, " < /dev/null");
            shown.push_back(run.at_a_terminal(forms.utf8));
        }
    }
    testkit::ScratchDir cwd;
    EXPECT_EQ(testkit::real_terminals_driven(script, shown, cwd.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, NamesInMessages,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(hostile, letters)),
                         [](const auto &p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

} // namespace
