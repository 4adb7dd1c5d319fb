// SPDX-License-Identifier: ISC
// The program directory that ExtractPath makes of a path, and the names that
// JoinPath joins: separators, the drive's ":", and the 65-character limit.
#include "test/ini_test_support.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

using ini_test::IniTest;

// Fixture for the ExtractPath cases whose paths are computed from lengths or need a link on disk.
class ProgramDirectory : public IniTest {};

std::string current_directory() {
    return std::filesystem::current_path().string();
}

struct ExtractCase {
    const char *name;
    std::string path;     // "$" stands for the current directory
    std::string expected; // likewise
    friend void PrintTo(const ExtractCase &x, std::ostream *os) { *os << x.name; }
};

// Called in the test body, since the current directory is not yet that of the test when the table
// is built.
std::string expand(const std::string &text) {
    std::string out;
    for (char c : text)
        out += c == '$' ? current_directory() : std::string(1, c);
    return out;
}

class ExtractPathCases : public IniTest, public testing::WithParamInterface<ExtractCase> {};

// Both the path and the expected text are expanded in the same current directory, so they agree
// wherever the scratch folder lies.
TEST_P(ExtractPathCases, GivesTheDirectoryWithItsFinalSeparator) {
    char dest[INI_NAME_SIZE] = "junk";
    EXPECT_EQ(ExtractPath(dest, expand(GetParam().path).c_str()), 0);
    EXPECT_EQ(std::string(dest), expand(GetParam().expected));
}

// ExtractPath resolves the path first and then cuts after the last separator:
// "/a/b/../c/./d/../setview" becomes "/a/c/setview" and then "/a/c/". The longest relative row has
// 17 characters, so the current directory may have at most 46 for the full path to stay within 64;
// past that the path would be cut as given.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExtractPathCases,
    testing::Values(ExtractCase{"absolute", "/usr/local/bin/setview", "/usr/local/bin/"},
                    ExtractCase{"dots_resolved", "/a/b/../c/./d/../setview", "/a/c/"},
                    ExtractCase{"dot_dot_at_the_root", "/../../setview", "/"},
                    ExtractCase{"repeated_slashes", "//opt///br//setview", "/opt/br/"},
                    ExtractCase{"relative", "sub/setview", "$/sub/"},
                    ExtractCase{"dot_relative", "./setview", "$/"},
                    ExtractCase{"bare_name_is_in_the_current_directory", "setview", "$/"},
                    ExtractCase{"backslashes_separate", "sub\\inner\\setview", "$/sub/inner/"},
                    ExtractCase{"directory_with_final_separator", "/srv/br/", "/srv/br/"},
                    ExtractCase{"empty_path", "", ""}),
    [](const auto &p) { return std::string(p.param.name); });

// The path has 1 + 54 + 10 = 65 characters. That is one too many for a full path, so it is copied
// as given and then cut after its last slash.
TEST_F(ProgramDirectory, ExtractPathLimitIsSixtyFiveCharacters) {
    char dest[INI_NAME_SIZE] = "junk";
    std::string at_limit = "/" + std::string(54, 'd') + "/setview.x";
    ASSERT_EQ(at_limit.size(), 65u);
    EXPECT_EQ(ExtractPath(dest, at_limit.c_str()), 0);
    EXPECT_EQ(std::string(dest), "/" + std::string(54, 'd') + "/");

    std::string past_limit = at_limit + "e";
    // At 66 characters the path is refused, and the directory left in dest by the call before must
    // be gone.
    EXPECT_EQ(ExtractPath(dest, past_limit.c_str()), -1);
    EXPECT_EQ(std::string(dest), "");
}

TEST_F(ProgramDirectory, ExtractPathFallsBackToThePathWhenTheFullPathIsTooLong) {
    std::string cwd = current_directory();
    // Leaves room for at least nine letters in the name below and keeps the unsigned subtraction
    // from wrapping.
    if (cwd.size() > 50)
        GTEST_SKIP() << "the scratch folder's path is too long for this case: " << cwd;
    char dest[INI_NAME_SIZE];
    // cwd + "/" + name of exactly 64 characters is formed ...
    std::string fits = "sub/" + std::string(64 - cwd.size() - 1 - 4, 'n');
    // With a current directory of 30 characters this is 30 + 1 + 4 + 29.
    ASSERT_EQ(cwd.size() + 1 + fits.size(), 64u);
    EXPECT_EQ(ExtractPath(dest, fits.c_str()), 0);
    EXPECT_EQ(std::string(dest), cwd + "/sub/");
    // ... one more character and the relative path itself is cut.
    std::string too_long = fits + "n";
    EXPECT_EQ(ExtractPath(dest, too_long.c_str()), 0);
    EXPECT_EQ(std::string(dest), "sub/");
    // As long as too_long, so the full path fails again; with no separator to cut after, nothing
    // of the name is left.
    std::string no_separator(too_long.size(), 'n');
    EXPECT_EQ(ExtractPath(dest, no_separator.c_str()), 0);
    EXPECT_EQ(std::string(dest), "");
}

// Dots are resolved in the text without following links: "link/.." is the current directory here,
// whereas following the link would lead to "elsewhere".
TEST_F(ProgramDirectory, ExtractPathKeepsALinksOwnDirectory) {
    // A link to a program elsewhere names the link's directory, as the
    // installation is where the program was started from.
    dir.mkdir("elsewhere/deep");
    ASSERT_EQ(symlink(dir.at("elsewhere/deep").c_str(), dir.at("work/link").c_str()), 0);
    char dest[INI_NAME_SIZE];
    EXPECT_EQ(ExtractPath(dest, "link/setview"), 0);
    EXPECT_EQ(std::string(dest), current_directory() + "/link/");
    EXPECT_EQ(ExtractPath(dest, "link/../setview"), 0);
    EXPECT_EQ(std::string(dest), current_directory() + "/");
}

// A null part and an empty one both add nothing; a drive of exactly one character gets a colon.
struct JoinCase {
    const char *name;
    const char *drive;
    const char *directory;
    const char *file;
    std::string expected;
    bool fits;
    friend void PrintTo(const JoinCase &x, std::ostream *os) { *os << x.name; }
};

// Needs no scratch folder, as JoinPath works on its arguments alone.
class JoinPathCases : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathCases, JoinsAndNeverPassesTheBuffer) {
    const JoinCase &c = GetParam();
    // Eight bytes more than a name, filled with Z, so that a write past the end shows up.
    char dest[INI_NAME_SIZE + 8];
    std::memset(dest, 'Z', sizeof dest);
    // JoinPath takes an array of exact size, so the cast presents the front of the larger buffer
    // as one.
    auto &name = *reinterpret_cast<char(*)[INI_NAME_SIZE]>(dest);
    EXPECT_EQ(JoinPath(name, c.drive, c.directory, c.file), c.fits);
    EXPECT_EQ(std::string(dest), c.expected);
    EXPECT_EQ(std::string(dest + INI_NAME_SIZE, 8), std::string(8, 'Z')) << "wrote past the name";
}

// The rows keep bare pointers into these strings, so they must outlive the table. 60 + 1 + 4
// characters make exactly 65, and one letter more is refused.
const std::string d60(60, 'd');
const std::string d120(120, 'd');

// The rows that do not fit expect "", because JoinPath clears the parts it had already appended.
INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathCases,
    testing::Values(
        JoinCase{"file_alone", nullptr, nullptr, "BRUSER.INI", "BRUSER.INI", true},
        JoinCase{"empty_drive_and_directory", "", "", "BRNET.INI", "BRNET.INI", true},
        JoinCase{"directory_gets_a_backslash", "", "/opt/br", "BRNET.INI", "/opt/br\\BRNET.INI",
                 true},
        JoinCase{"directory_with_slash", "", "/opt/br/", "BRNET.INI", "/opt/br/BRNET.INI", true},
        JoinCase{"directory_with_backslash", "", "F:\\BR\\", "BRNET.INI", "F:\\BR\\BRNET.INI",
                 true},
        JoinCase{"one_letter_drive_takes_a_colon", "C", "\\BR", "X.INI", "C:\\BR\\X.INI", true},
        JoinCase{"longer_drive_is_taken_as_it_is", "C:", "\\BR", "X.INI", "C:\\BR\\X.INI", true},
        JoinCase{"no_file_name", "", "/opt", nullptr, "/opt\\", true},
        JoinCase{"exactly_65_characters", "", d60.c_str(), "A.IN", d60 + "\\A.IN", true},
        JoinCase{"66_characters_is_not_formed", "", d60.c_str(), "A.INI", "", false},
        JoinCase{"long_directory_alone_is_not_formed", "", d120.c_str(), "A", "", false}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
