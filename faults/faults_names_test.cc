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

class NamesInMessages : public testing::TestWithParam<std::tuple<MessageCase, NameForms>> {
  protected:
    void SetUp() override {
        const auto &[c, forms] = GetParam();
        dir.mkdir("inst");
        dir.write("inst/init.err", faults_test::catalogue());
        dir.mkdir(forms.bytes);
        ASSERT_EQ(symlink(FAULTS_EXE, program().c_str()), 0);
    }
    std::string expand(const std::string &s, const std::string &name) const {
        return with_name(replace_all(replace_all(s, "$D", dir.path()), "$C", BRTOOLS_CONFIG_DIR),
                         name);
    }
    const NameForms &forms() const { return std::get<1>(GetParam()); }
    std::string program() const {
        return dir.at(with_name(std::get<0>(GetParam()).program, forms().bytes));
    }
    std::vector<std::string> args() const {
        std::vector<std::string> out;
        for (const auto &a : std::get<0>(GetParam()).args)
            out.push_back(expand(a, forms().bytes));
        return out;
    }
    testkit::ScratchDir dir;
};

TEST_P(NamesInMessages, InAPipeKeepTheirBytes) {
    const MessageCase &c = std::get<0>(GetParam());
    auto r = testkit::run(program(), args(), {.cwd = dir.path()});
    EXPECT_EQ(r.out, expand(c.out, forms().bytes));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, c.exit_code);
}

TEST_P(NamesInMessages, AtATerminalAreShownNeverObeyed) {
    const MessageCase &c = std::get<0>(GetParam());
    std::string told = (c.reason_on_a_new_row ? "\n" : "") + c.reason + "\n";
    for (const auto &[locale, shown] : {std::pair{testkit::utf8_locale, forms().utf8},
                                        std::pair{testkit::c_locale, forms().plain}}) {
        auto r = testkit::run_with_both_on_terminal(program(), args(),
                                                    {.cwd = dir.path(), .env_set = locale});
        EXPECT_EQ(r.out, expand(c.out + told, shown)) << locale[1];
        EXPECT_EQ(r.exit_code, c.exit_code) << locale[1];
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

INSTANTIATE_TEST_SUITE_P(Faults, NamesInMessages,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(hostile, letters)),
                         [](const auto &p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

} // namespace
