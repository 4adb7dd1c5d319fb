// SPDX-License-Identifier: ISC
// Where faults finds its catalogue when none lies beside it: init.err in the
// system configuration directory.
#include "test/faults_test_fixtures.h"

#include "testkit/config_dir_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using faults_test::catalogue;
using faults_test::prompt;

const std::string not_found = "(A0001) Cannot read message. 'init.err' not found\n\r\n";
const std::string too_big = "(A0002) Cannot read error message. Init.err too big\n\r\n";
const std::string without_52 = "(A0003) Cannot find message (52) in Init.err\n\r\n";

// A catalogue whose prompt says whose it is.
std::string catalogue_of(const std::string &whose) {
    std::string s = catalogue();
    std::string::size_type at = s.find(prompt);
    return s.replace(at, prompt.size(), "Prompt of " + whose);
}

// What a one-line report shows in the slide-show mode, with its prompt.
std::string report_with_prompt_of(const std::string &whose) {
    return "\nline 1\r\n\n\nPrompt of " + whose;
}

// faults is linked into "inst/", beside the report, and runs there.
class ConfigDirectory : public testkit::ConfigDirTest {
  protected:
    ConfigDirectory() : ConfigDirTest(FAULTS_EXE, "faults") {}
    void SetUp() override {
        ConfigDirTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            dir.write("inst/report.err", "line 1\r\n");
    }
    testkit::RunResult run(const std::string &argv0 = "") {
        return ConfigDirTest::run({"report.err"}, argv0,
                                  {.cwd = dir.at("inst"), .timeout_seconds = 30});
    }
};

struct PlaceCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files; // path, content
    std::string out;
    int exit_code;
    friend void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }
};

class Places : public ConfigDirectory, public testing::WithParamInterface<PlaceCase> {};

TEST_P(Places, CatalogueBesideTheProgramOrElseInTheConfigurationDirectory) {
    for (const auto &[path, content] : GetParam().files)
        dir.write(path, content);
    auto r = run();
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Places,
    testing::Values(PlaceCase{"in_the_configuration_directory",
                              {{"conf/init.err", catalogue_of("the configuration")}},
                              report_with_prompt_of("the configuration"),
                              0},
                    PlaceCase{"there_in_capitals",
                              {{"conf/INIT.ERR", catalogue_of("the configuration")}},
                              report_with_prompt_of("the configuration"),
                              0},
                    PlaceCase{"beside_the_program_comes_first",
                              {{"inst/init.err", catalogue_of("its own")},
                               {"conf/init.err", catalogue_of("the configuration")}},
                              report_with_prompt_of("its own"),
                              0},
                    PlaceCase{"beside_the_program_in_capitals",
                              {{"inst/INIT.ERR", catalogue_of("its own")},
                               {"conf/init.err", catalogue_of("the configuration")}},
                              report_with_prompt_of("its own"),
                              0},
                    // A catalogue found beside the program fails as it always failed.
                    PlaceCase{"too_big_beside_the_program",
                              {{"inst/init.err", std::string(3000, 'x')},
                               {"conf/init.err", catalogue_of("the configuration")}},
                              too_big,
                              1},
                    PlaceCase{"short_of_a_message_beside_the_program",
                              {{"inst/init.err", catalogue(45)},
                               {"conf/init.err", catalogue_of("the configuration")}},
                              without_52,
                              1},
                    PlaceCase{"too_big_in_the_configuration_directory",
                              {{"conf/init.err", std::string(3000, 'x')}},
                              too_big,
                              1},
                    PlaceCase{"in_neither_place", {}, not_found, 1}),
    [](const auto &p) { return std::string(p.param.name); });

// A catalogue beside the program that appears and disappears while faults
// runs (an administrator copying files into place) gives every page from
// one catalogue, its own or the configuration directory's: faults decides
// once where its catalogue is. Each run's output is judged.
TEST_F(ConfigDirectory, ACatalogueComingAndGoingGivesPagesOfOneCatalogue) {
    dir.write("inst/report.err", "->  3 DRAWING.PIC\r\nline 1\r\n");
    dir.write("conf/init.err", faults_test::catalogue_tagged("the configuration"));
    dir.write("its-own.err", faults_test::catalogue_tagged("its own"));
    std::string beside = dir.at("inst/init.err");
    auto come_or_go = [&](bool come) {
        if (come)
            link(dir.at("its-own.err").c_str(), beside.c_str());
        else
            unlink(beside.c_str());
    };
    EXPECT_TRUE(faults_test::pages_of_one_catalogue(
        come_or_go, [&] { return run(); }, 100));
}

// What counts as missing beside the program (no regular file, a path too
// long to keep) sends faults to the configuration directory too.
TEST_F(ConfigDirectory, WhatCountsAsMissingBesideTheProgram) {
    dir.write("conf/init.err", catalogue_of("the configuration"));
    ASSERT_EQ(mkfifo(dir.at("inst/init.err").c_str(), 0600), 0);
    auto r = run();
    EXPECT_EQ(r.out, report_with_prompt_of("the configuration")) << "a FIFO beside the program";

    std::string argv0 = dir.path() + "/" + std::string(5000, 'a') + "/faults";
    r = run(argv0);
    EXPECT_EQ(r.out, report_with_prompt_of("the configuration")) << "a path too long to keep";
    EXPECT_EQ(r.exit_code, 0);
}

} // namespace
