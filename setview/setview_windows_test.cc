// SPDX-License-Identifier: ISC
// setview.exe, under wine, held to the Linux program: the report, -info
// and -json byte for byte the Linux program's into a pipe and into a file
// (no CR added, text in every code page as Linux converts it), and what
// only Windows has: the program's own path from the system, drive paths in
// the installation's directory, the 65 characters counted in UTF-16 units,
// %ProgramData%\Brimstar, the null device as standard output. Run by the
// Windows build's tests (cmake/BrtoolsWineTests.cmake).
#include "testkit/ini/ini_fixture.h"
#include "testkit/ini/installations.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/windows_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

// Every byte from 0x80 up, and the controls, in the texts that the report
// shows and the document converts from the code page.
Description every_byte(std::int16_t code_page) {
    Description d = testkit::ini::with_records(Kind::SingleUser);
    d.code_page = code_page;
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += static_cast<char>(b);
    d.file_stamp = "\x01\x1b[2J\x7f" + high.substr(0, 40);
    d.user_name = high.substr(40, 40);
    d.company_name = high.substr(80, 40);
    d.fonts[0].name = high.substr(100, 28);
    d.devices[0].name = "\x1a\r\n" + high.substr(0, 20);
    return d;
}

struct ReportCase {
    std::string name;
    std::function<void(const testkit::ScratchDir &)> put; // the files, under inst/ and work/
    std::vector<std::string> args;
    std::string bruser; // directories under the scratch folder, each ending in ";"
    friend void PrintTo(const ReportCase &c, std::ostream *os) { *os << c.name; }
};

void write(const testkit::ScratchDir &dir, const std::string &name, const Description &d) {
    testkit::ini::write(dir.at(name), d);
}

std::vector<ReportCase> report_cases() {
    std::vector<ReportCase> cases;
    auto sample = [](const testkit::ScratchDir &dir) {
        std::filesystem::copy(SAMPLES_DIR "/network", dir.at("inst"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(SAMPLES_DIR "/users", dir.at("users"),
                              std::filesystem::copy_options::recursive);
    };
    for (const auto &args : std::vector<std::vector<std::string>>{{}, {"-info"}, {"-json"}})
        cases.push_back({"sample_network" + (args.empty() ? "" : "_" + args[0].substr(1)), sample,
                         args, "users/nobody;users/alice;"});
    auto pair = [](const testkit::ScratchDir &dir) {
        testkit::ini::NetworkPair files = testkit::ini::network_pair();
        write(dir, "inst/BRNET.INI", files.network);
        write(dir, "users/alice/BRUSER.INI", files.user);
    };
    cases.push_back({"network_pair", pair, {"-info"}, "users/alice;"});
    cases.push_back({"network_pair_json", pair, {"-info", "-json"}, "users/alice;"});
    for (std::int16_t code_page : {437, 850, 857, 864, 866, 869, 1252, 1255}) {
        auto put = [code_page](const testkit::ScratchDir &dir) {
            write(dir, "work/f.ini", every_byte(code_page));
        };
        std::string page = std::to_string(code_page);
        cases.push_back({"code_page_" + page, put, {"f.ini", "-info"}, ""});
        cases.push_back({"code_page_" + page + "_json", put, {"-json", "-info", "f.ini"}, ""});
    }
    auto failures = [](const testkit::ScratchDir &dir) {
        Description cut = testkit::ini::with_records(Kind::SingleUser);
        cut.length = 1330 + 74 + 30; // the second font and everything after it cut off
        write(dir, "work/cut.ini", cut);
    };
    cases.push_back({"reads_fail", failures, {"cut.ini", "-x"}, ""});
    cases.push_back({"reads_fail_json", failures, {"-json", "cut.ini", "-x"}, ""});
    cases.push_back({"nothing_there", [](const testkit::ScratchDir &) {}, {}, ""});
    cases.push_back({"nothing_there_json", [](const testkit::ScratchDir &) {}, {"-json"}, ""});
    return cases;
}

class SameReport : public testing::TestWithParam<ReportCase> {
  protected:
    void SetUp() override {
        if (!testkit::against_windows_build())
            GTEST_SKIP() << "runs against the Windows build (scripts/check-windows)";
    }
};

// Into a pipe and into a file, setview.exe writes what the Linux setview
// writes, byte for byte, and ends with its exit status.
TEST_P(SameReport, AsTheLinuxProgram) {
    testkit::ScratchDir dir;
    dir.mkdir("inst");
    dir.mkdir("work");
    GetParam().put(dir);
    ASSERT_EQ(symlink(SETVIEW_EXE, dir.at("inst/setview").c_str()), 0);
    testkit::install_program(SETVIEW_EXE, dir.at("inst/setview-windows"));
    std::string bruser;
    for (std::string rest = GetParam().bruser; !rest.empty(); rest.erase(0, rest.find(';') + 1))
        bruser += dir.at(rest.substr(0, rest.find(';'))) + ";";
    testkit::RunOptions options{.cwd = dir.at("work"), .env_unset = {"BRUSER"}};
    options.env_unset.push_back("ProgramData");
    if (!bruser.empty())
        options.env_set = {"BRUSER=" + bruser};

    auto linux_run = testkit::run(dir.at("inst/setview"), GetParam().args, options);
    auto windows_run = testkit::run(dir.at("inst/setview-windows"), GetParam().args, options);
    EXPECT_TRUE(windows_run.out == linux_run.out) << "into a pipe:\n"
                                                  << windows_run.out << "\nLinux:\n"
                                                  << linux_run.out;
    EXPECT_EQ(windows_run.err, linux_run.err);
    EXPECT_EQ(windows_run.exit_code, linux_run.exit_code);

    std::vector<std::string> into_file = {"-c", "exec \"$0\" \"$@\" >\"$REPORT\"",
                                          dir.at("inst/setview-windows")};
    into_file.insert(into_file.end(), GetParam().args.begin(), GetParam().args.end());
    options.env_set.push_back("REPORT=" + dir.at("report"));
    auto to_file = testkit::run("/bin/sh", into_file, options);
    EXPECT_TRUE(testkit::read_file(dir.at("report")) == linux_run.out) << "into a file";
    EXPECT_EQ(to_file.exit_code, linux_run.exit_code);
}

INSTANTIATE_TEST_SUITE_P(Installations, SameReport, testing::ValuesIn(report_cases()),
                         [](const auto &p) { return p.param.name; });

class WindowsSetview : public testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::against_windows_build())
            GTEST_SKIP() << "runs against the Windows build (scripts/check-windows)";
        dir.mkdir("work");
    }
    // setview.exe run by cmd, in its folder under the scratch folder, with
    // the variables set: as a user starts it at a Windows prompt.
    testkit::RunResult run_by_cmd(const std::string &folder, const std::string &arguments,
                                  const std::string &settings = "") {
        std::string program = dir.mkdir(folder) + "/setview";
        testkit::install_program(SETVIEW_EXE, program);
        return testkit::run(
            testkit::wine_run(),
            {"cmd", "/c", settings + testkit::wine_path(program + ".exe") + " " + arguments},
            {.cwd = dir.at("work"), .env_set = {"LC_ALL=C.UTF-8"}, .env_unset = {"BRUSER"}});
    }
    testkit::ScratchDir dir;
};

// The installation's files beside the program, whose path the system
// gives: a drive, its folders and the program's file, found whatever the
// current directory.
TEST_F(WindowsSetview, FindsTheInstallationBesideItsOwnFile) {
    testkit::ini::write(dir.at("Ωinst/BRSINGLE.INI"), testkit::ini::describe(Kind::SingleUser));
    auto r = run_by_cmd("Ωinst", "-info");
    EXPECT_NE(r.out.find("\n   FileStamp:         Brimstar single-user settings\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.exit_code, 0);
}

// Where no installation lies beside the program: %ProgramData%\Brimstar.
TEST_F(WindowsSetview, LooksInProgramDataWhenNothingIsBesideIt) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.file_stamp = "From ProgramData";
    testkit::ini::write(dir.at("data/Brimstar/BRSINGLE.INI"), d);
    // (wine's cmd has no set "NAME=value")
    auto r = run_by_cmd("inst", "-info",
                        "set ProgramData=" + testkit::wine_path(dir.at("data")) + "&& ");
    EXPECT_NE(r.out.find("\n   FileStamp:         From ProgramData\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.exit_code, 0);
}

// The 65 characters of DOS's names are UTF-16 units (one byte of a DOS
// name each), so that Ω counts once however many bytes of UTF-8 it takes:
// in the program's own path, with its drive, and in the names joined to
// its directory.
TEST_F(WindowsSetview, NamesAreCountedInUtf16Units) {
    const std::string base = testkit::wine_path(dir.path()) + "\\";
    // base + FOLDER + "\\BRSINGLE.INI": 65 units, more bytes.
    const std::size_t room = 65 - base.size() - std::string("\\BRSINGLE.INI").size();
    ASSERT_GT(room, 10u);
    std::string fits;
    for (std::size_t i = 0; i < room; ++i)
        fits += i < 10 ? "Ω" : "d";
    testkit::ini::write(dir.at(fits + "/BRSINGLE.INI"), testkit::ini::describe(Kind::SingleUser));
    auto r = run_by_cmd(fits, "");
    EXPECT_NE(r.out.find("\n   FileStamp:         Brimstar single-user settings\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.exit_code, 0);

    // The program's path one unit past 65.
    std::string too_long = fits + std::string(65 - base.size() - room - 12 + 1, 'd');
    std::string path = base + too_long + "\\setview.exe";
    r = run_by_cmd(too_long, "");
    EXPECT_TRUE(r.out.ends_with("Error in: ExtractPath( " + path + " )")) << r.out;
    EXPECT_EQ(r.exit_code, 255);
}

// The null device is no console: nothing waits for a key there.
TEST_F(WindowsSetview, TheNullDeviceAsStandardOutputIsNoConsole) {
    testkit::ini::write(dir.at("inst/BRSINGLE.INI"), testkit::ini::with_records(Kind::SingleUser));
    auto r = run_by_cmd("inst", "-info > NUL");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(r.timed_out);
}

} // namespace
