// SPDX-License-Identifier: ISC
// Where setview finds an installation when none lies beside it: the system
// configuration directory, which then serves the whole run.
#include "testkit/config_dir_fixture.h"
#include "testkit/ini/ini_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

using testkit::ini::Kind;

// Completed by the code and a full stop to make the whole last line of a failed run, so code "-1"
// gives "OpenIniFile() / OpenOneIniFile() -> -1."
const std::string open_failed = "OpenIniFile() / OpenOneIniFile() -> ";

class ConfigDirectory : public testkit::ConfigDirTest {
  protected:
    ConfigDirectory() : ConfigDirTest(SETVIEW_EXE, "setview") {}
    // A file of the kind whose one device is named after where it lies, so
    // that the report shows which files were read.
    void put(const std::string &path, Kind kind) {
        // The path serves twice, as the place under the scratch directory and as the device name,
        // so a report that shows "conf/BRNET.INI" as a device has read that very file.
        testkit::ini::Description d = testkit::ini::describe(kind);
        d.devices = {{"X.DRV", path, 1}};
        testkit::ini::write(dir.at(path), d);
    }
    testkit::RunResult run(const std::vector<std::string> &args, const std::string &argv0 = "") {
        // BRUSER is taken out of the environment, so that a value set for whoever runs the tests
        // cannot reach setview and change the outcome. The base class is named because this run()
        // hides its own.
        return ConfigDirTest::run(args, argv0, {.env_unset = {"BRUSER"}});
    }
};

// The devices a report shows, in its order.
std::vector<std::string> devices_shown(const std::string &out) {
    std::vector<std::string> devices;
    std::istringstream in(out);
    // Must match the report's column layout to the space: what follows the label is taken as the
    // device name, and a shifted label would leave the list empty.
    const std::string label = "             DeviceName:     ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(label, 0) == 0)
            devices.push_back(line.substr(label.size()));
    return devices;
}

std::string last_line(const std::string &out) {
    // The report ends without a newline, and the comparisons rely on it: a trailing newline would
    // make this return an empty string. With no newline at all, npos + 1 wraps to 0 and the whole
    // text comes back.
    return out.substr(out.rfind('\n') + 1);
}

// One arrangement of files and what a run must make of it. An empty open_code means that the open
// succeeds and devices is compared; otherwise devices is left unchecked.
struct PlaceCase {
    const char *name;
    std::vector<std::pair<std::string, Kind>> files;
    std::vector<std::string> args;
    std::vector<std::string> devices; // the files read, or none when the open fails
    std::string open_code;            // the open's code when it fails
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the raw bytes of the struct.
    friend void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }
};

class Places : public ConfigDirectory, public testing::WithParamInterface<PlaceCase> {};

TEST_P(Places, InstallationBesideTheProgramOrElseInTheConfigurationDirectory) {
    const PlaceCase &c = GetParam();
    for (const auto &[path, kind] : c.files)
        put(path, kind);
    auto r = run(c.args);
    if (c.open_code.empty()) {
        // The order counts as well: for a network installation the user's file is reported before
        // the network's.
        EXPECT_EQ(devices_shown(r.out), c.devices) << r.out;
        EXPECT_EQ(last_line(r.out), "CloseIniFile() -> 0.");
        EXPECT_EQ(r.exit_code, 0) << r.err;
    } else {
        EXPECT_EQ(last_line(r.out), open_failed + c.open_code + ".") << r.out;
        // The exit code is the same 255 whichever code the open gave, -1, -6 or -7; the code
        // itself shows in the last line.
        EXPECT_EQ(r.exit_code, 255) << r.err;
    }
}

const auto network = Kind::Network;
const auto user = Kind::NetworkUser;
const auto single = Kind::SingleUser;

// Paths starting with inst/ lie beside the program, those with conf/ in the configuration
// directory. A BRNET.INI without a user's file ends the search with -1 in inst/, but in conf/ it
// gives way to BRSINGLE.INI there. The case names become part of the test names, so they must be
// unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Setview, Places,
    testing::Values(PlaceCase{"network_in_the_configuration_directory",
                              {{"conf/BRNET.INI", network}, {"work/BRUSER.INI", user}},
                              {"-i"},
                              {"work/BRUSER.INI", "conf/BRNET.INI"},
                              ""},
                    PlaceCase{"single_user_in_the_configuration_directory",
                              {{"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {"conf/BRSINGLE.INI"},
                              ""},
                    PlaceCase{"there_the_single_user_file_after_the_network",
                              {{"conf/BRNET.INI", network}, {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {"conf/BRSINGLE.INI"},
                              ""},
                    PlaceCase{"in_capitals_or_not_as_beside_the_program",
                              {{"conf/brsingle.ini", single}},
                              {"-i"},
                              {"conf/brsingle.ini"},
                              ""},
                    PlaceCase{"single_user_beside_the_program_comes_first",
                              {{"inst/BRSINGLE.INI", single},
                               {"conf/BRNET.INI", network},
                               {"work/BRUSER.INI", user},
                               {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {"inst/BRSINGLE.INI"},
                              ""},
                    PlaceCase{"network_beside_the_program_comes_first",
                              {{"inst/BRNET.INI", network},
                               {"work/BRUSER.INI", user},
                               {"conf/BRNET.INI", network},
                               {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {"work/BRUSER.INI", "inst/BRNET.INI"},
                              ""},
                    PlaceCase{"beside_the_program_in_lower_case",
                              {{"inst/brsingle.ini", single}, {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {"inst/brsingle.ini"},
                              ""},
                    // Never an installation of files from both places: BRNET.INI beside
                    // the program without a user's file is no installation, and the
                    // configuration directory is not asked.
                    PlaceCase{"never_files_from_both_places",
                              {{"inst/BRNET.INI", network}, {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {},
                              "-1"},
                    // A file found beside the program gives what it always gave.
                    PlaceCase{"wrong_kind_beside_the_program_is_still_found",
                              {{"inst/BRSINGLE.INI", user}, {"conf/BRSINGLE.INI", single}},
                              {"-i"},
                              {},
                              "-7"},
                    PlaceCase{"a_named_file_is_opened_as_named",
                              {{"conf/BRSINGLE.INI", single}},
                              {"BRSINGLE.INI"},
                              {},
                              "-6"},
                    PlaceCase{"in_neither_place", {}, {"-i"}, {}, "-1"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ConfigDirectory, JsonDocumentFindsTheSameInstallation) {
    put("conf/BRSINGLE.INI", single);
    auto r = run({"-json"});
    // The quoted text is the device name that put() stored, so finding it shows that the file in
    // conf/ was read.
    EXPECT_NE(r.out.find("\"conf/BRSINGLE.INI\""), std::string::npos) << r.out;
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// A program directory whose names would pass 65 characters holds no
// installation that setview could open: the configuration directory's is
// used.
TEST_F(ConfigDirectory, ProgramDirectoryTooLongForItsNames) {
    std::string deep = dir.path() + "/inst/";
    // Pads the directory to 56 characters, at which even the shortest name, "/BRNET.INI" with 10,
    // comes to 66 and passes the limit. The scratch path may take at most 50 characters: beyond
    // that the unsigned subtraction would wrap round.
    deep += std::string(56 - deep.size(), 'd');
    ASSERT_EQ(deep.size() + std::string("/BRSINGLE.INI").size(), 69u);
    // Drops the scratch directory and its slash, since mkdir() and put() take paths relative to
    // it.
    dir.mkdir(deep.substr(dir.path().size() + 1));
    ASSERT_EQ(symlink(SETVIEW_EXE, (deep + "/setview").c_str()), 0);
    // A valid installation lies here too, so the length of its path is what rules it out; were it
    // opened, its own long path would show as the device.
    put(deep.substr(dir.path().size() + 1) + "/BRSINGLE.INI", single);
    put("conf/BRSINGLE.INI", single);
    // Set before run(), so that setview is started through the link in the long directory and
    // looks for its files there first.
    program = deep + "/setview";
    auto r = run({"-i"});
    EXPECT_EQ(devices_shown(r.out), std::vector<std::string>{"conf/BRSINGLE.INI"}) << r.out;
    EXPECT_EQ(r.exit_code, 0);
}

} // namespace
