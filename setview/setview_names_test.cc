// SPDX-License-Identifier: ISC
// Names in setview's messages and reason lines are shown at a terminal,
// never obeyed: an unknown argument, the program's own path, a named file,
// a BRUSER entry and the current directory, each holding escape sequences,
// C1 controls (raw and in UTF-8) and line ends, or Cyrillic, CJK and
// accented letters. At a terminal each control shows as "?" by the rule of
// the locale's character set; in a pipe every byte is as it always was.
#include "testkit/ini/ini_fixture.h"
#include "testkit/scratch_dir.h"
#include "testkit/text.h"
#include "testkit/tty/hostile_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using testkit::replace_all;
using testkit::with_name;

const std::string open_failed = "\nOpenIniFile() / OpenOneIniFile() -> ";

struct MessageCase {
    const char *name;
    bool network; // a network installation without the user's file in inst/
    // In these "$H" stands for the name, "$D" for the scratch folder.
    std::string program; // the link to setview that is started
    std::string cwd;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string out; // on standard output
    std::string reason;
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

// Past setview's 65 characters, whatever the scratch folder.
const std::string long_folder = std::string(66, 'd');

// One case with one name, in a scratch folder of its own.
class CaseRun {
  public:
    CaseRun(const testkit::ScratchDir &dir, const MessageCase &c, const NameForms &forms)
        : dir_(dir), c_(c), forms_(forms) {}
    // The folders, the links to setview and the installation.
    bool prepare() const {
        for (const std::string &folder :
             {std::string("inst"), std::string("$H"), std::string("u1"), long_folder + "$H"})
            dir_.mkdir(with_name(folder, forms_.bytes));
        for (const auto &link : {std::string("inst/setview"), long_folder + "$H/setview"})
            if (symlink(SETVIEW_EXE, dir_.at(with_name(link, forms_.bytes)).c_str()) != 0)
                return false;
        if (c_.network)
            testkit::ini::write(dir_.at("inst/BRNET.INI"),
                                testkit::ini::describe(testkit::ini::Kind::Network));
        return true;
    }
    // "$P" is the program's path, "$N" its length in bytes.
    std::string expand(const std::string &s, const std::string &name) const {
        std::string t = replace_all(s, "$P", "$D/" + c_.program);
        t = replace_all(t, "$N", std::to_string(program().size()));
        return with_name(replace_all(t, "$D", dir_.path()), name);
    }
    std::string program() const { return dir_.at(with_name(c_.program, forms_.bytes)); }
    std::vector<std::string> args() const {
        std::vector<std::string> out;
        for (const auto &a : c_.args)
            out.push_back(expand(a, forms_.bytes));
        return out;
    }
    std::string cwd() const { return expand("$D/" + c_.cwd, forms_.bytes); }
    std::vector<std::string> env() const {
        std::vector<std::string> out;
        for (const auto &e : c_.env)
            out.push_back(expand(e, forms_.bytes));
        return out;
    }
    testkit::RunOptions options(const std::vector<std::string> &locale) const {
        testkit::RunOptions o{.cwd = cwd(), .env_set = locale, .env_unset = {"BRUSER"}};
        for (const auto &e : env())
            o.env_set.push_back(e);
        return o;
    }
    // What a terminal shows in a locale whose form of the name is shown:
    // the reason on a row of its own.
    std::string at_a_terminal(const std::string &shown) const {
        return expand(c_.out + "\n" + c_.reason + "\n", shown);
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
    auto r = testkit::run(run.program(), run.args(), run.options({}));
    EXPECT_EQ(r.out, run.expand(c().out, forms().bytes));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 255);
}

TEST_P(NamesInMessages, AtATerminalAreShownNeverObeyed) {
    for (const auto &[locale, shown] : {std::pair{testkit::utf8_locale, forms().utf8},
                                        std::pair{testkit::c_locale, forms().plain}}) {
        auto r = testkit::run_with_both_on_terminal(run.program(), run.args(), run.options(locale));
        EXPECT_EQ(r.out, run.at_a_terminal(shown)) << locale[1];
        EXPECT_EQ(r.exit_code, 255) << locale[1];
    }
}

const MessageCase cases[] = {
    {"unknown_argument",
     false,
     "inst/setview",
     "$H",
     {"-$H", "none.ini"},
     {},
     "\nERROR: Unknown command line argument: -$H" + open_failed + "-6.",
     "setview: none.ini: No such file or directory"},
    {"named_file_missing",
     false,
     "inst/setview",
     "u1",
     {"$H.ini"},
     {},
     open_failed + "-6.",
     "setview: $H.ini: No such file or directory"},
    // The document holds no name; the reason follows it.
    {"named_file_missing_with_json",
     false,
     "inst/setview",
     "u1",
     {"-json", "$H.ini"},
     {},
     "{\n  \"header\": null,\n  \"settings\": null,\n  \"fonts\": [],\n  \"devices\": [],\n"
     "  \"otherApps\": [],\n  \"errors\": [\n    {\n      \"call\": \"OpenOneIniFile\",\n"
     "      \"result\": -6\n    }\n  ]\n}\n",
     "setview: $H.ini: No such file or directory"},
    {"program_path_too_long",
     false,
     long_folder + "$H/setview",
     "u1",
     {"-i"},
     {},
     "Error in: ExtractPath( $P )",
     "setview: $P: the path is $N characters long, and setview takes at most 65; start it "
     "through a shorter path or a link to it"},
    {"bruser_and_the_current_directory",
     true,
     "inst/setview",
     "$H",
     {"-i"},
     {"BRUSER=$D/u1;$D/$H"},
     open_failed + "-1.",
     "setview: no installation: $D/inst/BRNET.INI but no BRUSER.INI in the current directory "
     "$D/$H/ or along BRUSER ($D/u1;$D/$H); no BRSINGLE.INI in $D/inst/"},
};

// The same messages at real terminals, tmux and xterm, in a UTF-8 and in
// the C locale (where xterm takes 0x80 to 0x9F for C1 controls): no title
// taken, nothing typed into the input; and in UTF-8, each message with its
// name's "?", the letters as they are.
TEST(SetviewAtRealTerminals, NoMessageDrivesThem) {
    std::vector<std::unique_ptr<testkit::ScratchDir>> folders;
    std::string script;
    std::vector<std::string> shown;
    for (const MessageCase &c : cases) {
        for (const NameForms &forms : {hostile, letters}) {
            folders.push_back(std::make_unique<testkit::ScratchDir>());
            CaseRun run(*folders.back(), c, forms);
            ASSERT_TRUE(run.prepare());
            std::vector<std::string> command = {"-u", "BRUSER"};
            for (const auto &e : run.env())
                command.push_back(e);
            command.push_back(run.program());
            for (const auto &a : run.args())
                command.push_back(a);
            script += testkit::command_in(run.cwd(), "/usr/bin/env", command);
            shown.push_back(run.at_a_terminal(forms.utf8));
        }
    }
    testkit::ScratchDir cwd;
    EXPECT_EQ(testkit::real_terminals_driven(script, shown, cwd.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Setview, NamesInMessages,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(hostile, letters)),
                         [](const auto &p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

} // namespace
