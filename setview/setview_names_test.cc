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

class NamesInMessages : public testing::TestWithParam<std::tuple<MessageCase, NameForms>> {
  protected:
    void SetUp() override {
        const auto &[c, forms] = GetParam();
        for (const std::string &folder :
             {std::string("inst"), std::string("$H"), std::string("u1"), long_folder + "$H"})
            dir.mkdir(with_name(folder, forms.bytes));
        for (const auto &link : {std::string("inst/setview"), long_folder + "$H/setview"})
            ASSERT_EQ(symlink(SETVIEW_EXE, dir.at(with_name(link, forms.bytes)).c_str()), 0);
        if (c.network)
            testkit::ini::write(dir.at("inst/BRNET.INI"),
                                testkit::ini::describe(testkit::ini::Kind::Network));
    }
    // "$P" is the program's path, "$N" its length in bytes.
    std::string expand(const std::string &s, const std::string &name) const {
        const MessageCase &c = std::get<0>(GetParam());
        std::string t = replace_all(s, "$P", "$D/" + c.program);
        t = replace_all(t, "$N", std::to_string(program().size()));
        return with_name(replace_all(t, "$D", dir.path()), name);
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
    testkit::RunOptions options(const std::vector<std::string> &locale) const {
        const MessageCase &c = std::get<0>(GetParam());
        testkit::RunOptions o{.cwd = expand("$D/" + c.cwd, forms().bytes),
                              .env_set = locale,
                              .env_unset = {"BRUSER"}};
        for (const auto &e : c.env)
            o.env_set.push_back(expand(e, forms().bytes));
        return o;
    }
    testkit::ScratchDir dir;
};

TEST_P(NamesInMessages, InAPipeKeepTheirBytes) {
    const MessageCase &c = std::get<0>(GetParam());
    auto r = testkit::run(program(), args(), options({}));
    EXPECT_EQ(r.out, expand(c.out, forms().bytes));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 255);
}

TEST_P(NamesInMessages, AtATerminalAreShownNeverObeyed) {
    const MessageCase &c = std::get<0>(GetParam());
    for (const auto &[locale, shown] : {std::pair{testkit::utf8_locale, forms().utf8},
                                        std::pair{testkit::c_locale, forms().plain}}) {
        auto r = testkit::run_with_both_on_terminal(program(), args(), options(locale));
        // The reason starts a row of its own.
        EXPECT_EQ(r.out, expand(c.out + "\n" + c.reason + "\n", shown)) << locale[1];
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

INSTANTIATE_TEST_SUITE_P(Setview, NamesInMessages,
                         testing::Combine(testing::ValuesIn(cases),
                                          testing::Values(hostile, letters)),
                         [](const auto &p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

} // namespace
