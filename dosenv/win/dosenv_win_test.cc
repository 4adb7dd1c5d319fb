// SPDX-License-Identifier: ISC
// The Windows layer's own contracts, run under wine: names between UTF-8
// and UTF-16 exactly (lone surrogates too), the length of a name in UTF-16
// units, full paths as DOS wrote them (drives, \\server\share, "\" and
// "/"), the configuration directory from %ProgramData%, file identity, and
// the code pages held to the Linux build's text.
#include "dosenv_code_page.h"
#include "dosenv_environment.h"
#include "dosenv_files.h"
#include "win/dosenv_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the layer by comparing its results with literal names, paths and bytes. Two helpers wrap
// the name conversions and turn a failure into a marker text, so that one string comparison covers
// success and failure alike. Full paths run as a table of cases whose expected text is completed
// at run time from the current directory. The environment tests change variables of the test
// process itself, and the code page tests open a page before converting with it.
std::string utf8_of(const std::wstring &wide) {
    char out[256];
    long n = dosenv_win_utf8(wide.data(), wide.size(), out, sizeof out);
    return n < 0 ? "(does not fit)" : std::string(out, static_cast<std::size_t>(n));
}

std::wstring wide_of(const std::string &utf8) {
    wchar_t out[256];
    long n = dosenv_win_wide(utf8.data(), utf8.size(), out, 256);
    return n < 0 ? L"(failed)" : std::wstring(out, static_cast<std::size_t>(n));
}

TEST(Names, GoBetweenUtf8AndUtf16Exactly) {
    // The last three hold surrogates that form no pair. In the reversed one a low unit precedes a
    // high one, which must not be joined into one character.
    const std::wstring names[] = {
        L"plain.txt",
        L"\u03A9mega.txt",
        L"\u0431\u044D\u043A",
        L"\U0001F600.prs",
        std::wstring(L"lone\xD800high"),
        std::wstring(L"lone\xDC00low"),
        std::wstring(L"\xDC00\xD800reversed"),
    };
    for (const std::wstring &name : names)
        EXPECT_EQ(wide_of(utf8_of(name)), name) << utf8_of(name);
    // The round trip alone would also pass if both directions shared the same mistake, so these
    // lines pin the bytes themselves.
    EXPECT_EQ(utf8_of(L"\u03A9"), "\xCE\xA9");
    EXPECT_EQ(utf8_of(std::wstring(L"\xD800")), "\xED\xA0\x80") << "a lone surrogate's own form";
    // Bytes that are no UTF-8 name no file.
    EXPECT_EQ(wide_of("\xFF"
                      "abc"),
              L"(failed)");
    // C3 opens a two-byte sequence whose second byte is absent; the conversion must fail and not
    // read past the given length.
    EXPECT_EQ(wide_of("\xC3"), L"(failed)");
}

TEST(Names, CountUtf16Units) {
    EXPECT_EQ(dosenv_name_length("C:\\BR\\SETVIEW.EXE", 17), 17u);
    // Six bytes make five units: two bytes for the first letter, then four ASCII letters.
    EXPECT_EQ(dosenv_name_length("\xCE\xA9mega", 6), 5u) << "Ω is one unit";
    EXPECT_EQ(dosenv_name_length("\xF0\x9F\x98\x80", 4), 2u) << "beyond the basic plane: two";
}

struct FullPathCase {
    const char *name;
    const char *path;
    const char *full; // "$" stands for the current directory, without its separator
    // GoogleTest finds this function by argument lookup and prints the case's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const FullPathCase &c, std::ostream *os) { *os << c.name; }
};

class FullPath : public testing::TestWithParam<FullPathCase> {};

TEST_P(FullPath, IsFormedAsDosFormedIt) {
    char current[DOSENV_PATH_SIZE];
    ASSERT_TRUE(dosenv_current_directory(current, sizeof current));
    std::string expected;
    // Each "$" is replaced by the whole current directory: with C:\work, "$\setview.exe" is
    // expected as C:\work\setview.exe. Other characters are copied unchanged.
    for (const char *c = GetParam().full; *c != '\0'; ++c)
        expected += *c == '$' ? std::string(current) : std::string(1, *c);
    char full[DOSENV_PATH_SIZE];
    ASSERT_TRUE(dosenv_full_path(full, sizeof full, GetParam().path));
    EXPECT_EQ(std::string(full), expected);
}

// The table shows that "/" becomes "\", that "." and ".." are resolved, and that the drive
// letter's case and a closing separator stay. The function at the end names each test after its
// case, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, FullPath,
    testing::Values(FullPathCase{"drive", "C:\\BR\\SETVIEW.EXE", "C:\\BR\\SETVIEW.EXE"},
                    FullPathCase{"drive_with_slashes", "c:/br/./x/../setview.exe",
                                 "c:\\br\\setview.exe"},
                    FullPathCase{"directory_keeps_its_separator", "C:\\BR\\", "C:\\BR\\"},
                    FullPathCase{"server_share", "\\\\server\\share\\br\\setview.exe",
                                 "\\\\server\\share\\br\\setview.exe"},
                    FullPathCase{"server_share_with_slashes", "//server/share/br/../setview.exe",
                                 "\\\\server\\share\\setview.exe"},
                    FullPathCase{"relative", "sub\\setview.exe", "$\\sub\\setview.exe"},
                    FullPathCase{"bare_name", "setview.exe", "$\\setview.exe"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(FullPath, TooLongForTheBufferIsRefused) {
    // Eight bytes cannot hold the 23 characters of the path below, so the call must return false.
    char full[8];
    EXPECT_FALSE(dosenv_full_path(full, sizeof full, "C:\\BRIMSTAR\\SETVIEW.EXE"));
    EXPECT_FALSE(dosenv_full_path(full, sizeof full, ""));
}

TEST(ConfigDirectory, IsBrimstarInProgramData) {
    // The value ends in a separator on purpose: the expected directory has just one between Shared
    // and Brimstar.
    ASSERT_TRUE(SetEnvironmentVariableW(L"ProgramData", L"D:\\Shared\\"));
    EXPECT_STREQ(dosenv_config_directory(), "D:\\Shared\\Brimstar");
    EXPECT_EQ(dosenv_path_separator(), '\\');
}

TEST(Environment, ValuesComeAsUtf8) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRUSER", L"C:\\\u03A9;D:\\U"));
    // The text is compared before the variable is removed, so the test does not depend on the
    // pointer staying good afterwards.
    const char *value = dosenv_environment("BRUSER");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "C:\\\xCE\xA9;D:\\U");
    // A null value deletes the variable, and the lookup must then give a null pointer, not an
    // empty text.
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRUSER", nullptr));
    EXPECT_EQ(dosenv_environment("BRUSER"), nullptr);
}

TEST(Identity, IsTheSameForEveryNameOfAFile) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    std::wstring file = std::wstring(folder) + L"dosenv_win_test.txt";
    // Delete on close removes the file once its handles are closed, so the test needs no cleanup
    // step.
    HANDLE a = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // Differs from the first name only in case, so opening it relies on the file system ignoring
    // case.
    std::wstring other = std::wstring(folder) + L"DOSENV_WIN_TEST.TXT";
    // Sharing deletion is required because the first handle was opened to delete on close; without
    // it this open fails with a sharing violation. Access 0 is enough to ask for a file's
    // identity.
    HANDLE b = CreateFileW(other.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    DosenvFileIdentity first{}, second{};
    // Both structs start as zeros and would compare equal unfilled, so each query must succeed
    // before the comparison means anything.
    ASSERT_TRUE(dosenv_win_identity(a, &first));
    ASSERT_TRUE(dosenv_win_identity(b, &second));
    EXPECT_TRUE(dosenv_win_same_file(first, second));
    CloseHandle(b);
    CloseHandle(a);
}

// Opens the page and converts one byte. The two marker texts tell a page that cannot be opened
// from a byte that does not convert, and the page is left open on return.
std::string converted(std::int16_t code_page, unsigned char byte) {
    if (!dosenv_code_page_open(code_page))
        return "(no such page)";
    char out[16];
    std::size_t written = 0;
    char text = static_cast<char>(byte);
    DosenvConversion result = dosenv_code_page_convert(&text, 1, out, sizeof out, &written);
    return result == DOSENV_CONVERTED ? std::string(out, written) : "(undefined)";
}

// Where the Linux build and the system both define a byte, the text is the
// Linux build's; where either leaves it undefined, it is undefined.
TEST(CodePages, HoldToTheLinuxBuildsText) {
    EXPECT_EQ(converted(437, 0x80), "\xC3\x87");      // Ç
    EXPECT_EQ(converted(1252, 0x80), "\xE2\x82\xAC"); // €
    EXPECT_EQ(converted(1252, 0x81), "(undefined)") << "the Linux build has no character there";
    EXPECT_EQ(converted(858, 0xD5), "\xE2\x82\xAC") << "a page that the table alone has";
    std::size_t written = 0;
    char out[256];
    ASSERT_TRUE(dosenv_code_page_open(850));
    // Puts the byte 0x82 before and after a plain letter, which shows that ASCII passes unchanged
    // and that one byte may grow to two.
    const char text[] = "ASCII stays: \x82t\x82";
    EXPECT_EQ(dosenv_code_page_convert(text, std::strlen(text), out, sizeof out, &written),
              DOSENV_CONVERTED);
    EXPECT_EQ(std::string(out, written), "ASCII stays: \xC3\xA9t\xC3\xA9");
    // The opposite direction, from a UTF-8 character to its byte in page 437: C3 87 gives 0x80,
    // matching the first check of this test.
    unsigned char byte = 0;
    EXPECT_TRUE(
        dosenv_code_page_437_byte(reinterpret_cast<const unsigned char *>("\xC3\x87"), 2, &byte));
    EXPECT_EQ(byte, 0x80);
    // Page 437 has no euro sign, so the lookup must report failure and not offer a substitute
    // byte.
    EXPECT_FALSE(dosenv_code_page_437_byte(reinterpret_cast<const unsigned char *>("\xE2\x82\xAC"),
                                           3, &byte));
    dosenv_code_page_close();
}

} // namespace
