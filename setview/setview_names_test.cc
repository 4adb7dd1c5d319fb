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
#include "testkit/tty/names_in_messages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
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

// Past setview's 65 characters, whatever the scratch folder.
const std::string long_folder = std::string(66, 'd');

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

// The case's run in the folder, with the name: the folders, the links to
// setview and the installation made.
bool named_run(const testkit::ScratchDir &dir, const MessageCase &c,
               const testkit::NameForms &forms, testkit::NamedRun *run) {
    for (const std::string &folder :
         {std::string("inst"), std::string("$H"), std::string("u1"), long_folder + "$H"})
        dir.mkdir(with_name(folder, forms.bytes));
    for (const auto &link : {std::string("inst/setview"), long_folder + "$H/setview"})
        if (symlink(SETVIEW_EXE, dir.at(with_name(link, forms.bytes)).c_str()) != 0)
            return false;
    if (c.network)
        testkit::ini::write(dir.at("inst/BRNET.INI"),
                            testkit::ini::describe(testkit::ini::Kind::Network));
    run->program = dir.at(with_name(c.program, forms.bytes));
    // "$P" is the program's path, "$N" its length in bytes.
    auto expand = [&](const std::string &s, const std::string &name) {
        std::string t = replace_all(s, "$P", "$D/" + c.program);
        t = replace_all(t, "$N", std::to_string(run->program.size()));
        return with_name(replace_all(t, "$D", dir.path()), name);
    };
    for (const auto &a : c.args)
        run->args.push_back(expand(a, forms.bytes));
    run->cwd = expand("$D/" + c.cwd, forms.bytes);
    for (const auto &e : c.env)
        run->env.push_back(expand(e, forms.bytes));
    run->env_unset = {"BRUSER"};
    run->exit_code = 255;
    run->in_a_pipe = expand(c.out, forms.bytes);
    // At a terminal the reason starts a row of its own.
    run->at_utf8_terminal = expand(c.out + "\n" + c.reason + "\n", forms.utf8);
    run->at_plain_terminal = expand(c.out + "\n" + c.reason + "\n", forms.plain);
    return true;
}

TESTKIT_NAMES_IN_MESSAGES(Setview, cases, named_run);

} // namespace
