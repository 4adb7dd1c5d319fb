// SPDX-License-Identifier: ISC
// Finding and opening an installation: the network pair with the user's file
// in the current directory or along BRUSER, the fall back to a single-user
// installation, wrong kinds, short headers, and one named file.
#include "test/ini_test_support.h"

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace {

using ini_test::Description;
using ini_test::fonts;
using ini_test::IniTest;
using ini_test::Kind;
using ini_test::open_descriptors;

class Opening : public IniTest {};

// The change runs last, so it can override anything describe or the stamp has set. An empty
// std::function throws when it is called, which is why the default is tested first.
Description file(Kind kind, const std::string &stamp,
                 const std::function<void(Description &)> &change = {}) {
    Description d = testkit::ini::describe(kind);
    d.file_stamp = stamp;
    if (change)
        change(d);
    return d;
}

// A file of the kind, cut to its first bytes.
Description cut(Kind kind, const std::string &stamp, std::size_t length) {
    // The lambda takes length by reference. That holds because file() calls it before it returns
    // and keeps nothing of it.
    return file(kind, stamp, [&](Description &d) { d.length = length; });
}

struct PlacedFile {
    std::string path; // relative to the scratch folder; "prog/" is the program directory
    Description description;
};

// One installation on disk and what opening it must give. An empty primary or network means that
// the handle must be -1, so a file expected to stay open needs a non-empty stamp.
struct OpenCase {
    const char *name;
    std::vector<PlacedFile> files;
    std::vector<std::string> directories; // made before the open
    std::string bruser;                   // "$" stands for the scratch folder; "" unset
    int result;
    int installation;
    std::string primary; // FileStamp of the primary file kept open
    std::string network; // FileStamp of the network file kept open
    // GoogleTest finds this by its name and prints the case's name in a failure, rather than the
    // bytes of the structure.
    friend void PrintTo(const OpenCase &x, std::ostream *os) { *os << x.name; }
};

class Installations : public IniTest, public testing::WithParamInterface<OpenCase> {
  protected:
    // Each "$" becomes the scratch folder's path, which is known only when the test runs, while
    // the case tables are written beforehand. Thus "$/users/a;$/users/b" gives two full
    // directories.
    std::string expand(const std::string &text) {
        std::string out;
        for (char c : text)
            out += c == '$' ? dir.path() : std::string(1, c);
        return out;
    }
};

TEST_P(Installations, OpenIniFile) {
    const OpenCase &c = GetParam();
    for (const auto &f : c.files)
        put(f.path, f.description);
    for (const auto &d : c.directories)
        dir.mkdir(d);
    if (!c.bruser.empty())
        set_bruser(expand(c.bruser));
    // Counted after the files are written and just before the open, so that a difference later on
    // comes from the library's own calls.
    int descriptors = open_descriptors();

    EXPECT_EQ(OpenIniFile(), c.result);
    // OpenIniFile sets installation only when it succeeds. The 0 of the failing cases is therefore
    // the value from before the call, left alone.
    EXPECT_EQ(IniLibrary.installation, c.installation);
    // OpenIniFile leaves the mode as it finds it; OpenOneIniFile is the one that changes it to
    // OneFile.
    EXPECT_EQ(IniLibrary.mode, Merged);
    EXPECT_EQ(IniLibrary.primaryHandle >= 0, !c.primary.empty());
    EXPECT_EQ(IniLibrary.networkHandle >= 0, !c.network.empty());
    if (!c.primary.empty()) {
        // The stamp tells which of several files of the same name was opened, such as "user a" or
        // "user b" when both directories are listed in BRUSER.
        EXPECT_EQ(std::string(IniLibrary.primaryHeader.FileStamp), c.primary);
    }
    if (!c.network.empty()) {
        EXPECT_EQ(std::string(IniLibrary.networkHeader.FileStamp), c.network);
    }
    // Each expected file adds one descriptor: two for a network pair, one for a single-user file,
    // none after a failure. A network file still open after the fall back would show here, as
    // would a handle that a finder used for its check and did not close.
    EXPECT_EQ(open_descriptors(), descriptors + !c.primary.empty() + !c.network.empty());
    // This runs for the failing cases too, so closing must also return 0 when no file is open.
    EXPECT_EQ(CloseIniFile(), 0);
    EXPECT_EQ(open_descriptors(), descriptors) << "a file was left open";
}

// Files that the cases share. Those under "prog/" are in the program directory and those under
// "work/" in the current directory; the ones under "users/" are reached only when BRUSER names
// their directory. Each has its own stamp, so the header shows which one was opened.
const PlacedFile net{"prog/BRNET.INI", file(Kind::Network, "net")};
const PlacedFile single{"prog/BRSINGLE.INI", file(Kind::SingleUser, "single")};
const PlacedFile user_here{"work/BRUSER.INI", file(Kind::NetworkUser, "user here")};
const PlacedFile user_a{"users/a/BRUSER.INI", file(Kind::NetworkUser, "user a")};
const PlacedFile user_b{"users/b/BRUSER.INI", file(Kind::NetworkUser, "user b")};
// The 70 letters alone pass the limit of 65 characters, so no name can be formed from this entry,
// however short the scratch folder's path is.
const std::string long_entry = "$/users/" + std::string(70, 'x');

// The values after the BRUSER text are the result, the installation, and the stamps of the primary
// and network files. Take network_without_user_file_falls_back: BRNET.INI opens, the user's file
// is missing, OpenNetworkPair closes the network handle, and BRSINGLE.INI then gives 0, 1,
// "single" and no network stamp. Without BRSINGLE.INI the same start ends in -1. A merge that
// fails closes both handles before the fall back. Names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ini, Installations,
    testing::Values(
        OpenCase{"single_user", {single}, {}, "", 0, 1, "single", ""},
        OpenCase{"network_with_user_file_here", {net, user_here}, {}, "", 0, 2, "user here", "net"},
        OpenCase{
            "network_before_single", {net, user_here, single}, {}, "", 0, 2, "user here", "net"},
        OpenCase{"nothing", {}, {}, "", -1, 0, "", ""},
        // The network attempt's -1 and -2 are dropped: only the single-user
        // attempt's code is reported.
        OpenCase{"network_without_user_file_or_single", {net}, {}, "", -1, 0, "", ""},
        OpenCase{"network_without_user_file_falls_back", {net, single}, {}, "", 0, 1, "single", ""},
        OpenCase{"user_file_alone", {user_here}, {}, "", -1, 0, "", ""},
        OpenCase{"user_file_in_second_bruser_directory",
                 {net, user_b},
                 {"users/a"},
                 "$/users/a;$/users/b",
                 0,
                 2,
                 "user b",
                 "net"},
        OpenCase{"first_bruser_directory_wins",
                 {net, user_a, user_b},
                 {},
                 "$/users/a;$/users/b",
                 0,
                 2,
                 "user a",
                 "net"},
        OpenCase{"current_directory_before_bruser",
                 {net, user_here, user_a},
                 {},
                 "$/users/a",
                 0,
                 2,
                 "user here",
                 "net"},
        OpenCase{"bruser_empty_entries_and_long_entries_are_passed",
                 {net, user_b},
                 {},
                 ";;" + long_entry + ";;$/users/a;;$/users/b;",
                 0,
                 2,
                 "user b",
                 "net"},
        OpenCase{"bruser_directory_with_final_separators",
                 {net, user_b},
                 {},
                 "$/users/b/",
                 0,
                 2,
                 "user b",
                 "net"},
        OpenCase{
            "bruser_with_backslashes", {net, user_b}, {}, "$\\users\\b\\", 0, 2, "user b", "net"},
        OpenCase{"bruser_only_separators", {net}, {}, ";;;", -1, 0, "", ""},
        OpenCase{"bruser_entry_too_long",
                 {net},
                 {"users/" + std::string(70, 'x')},
                 long_entry,
                 -1,
                 0,
                 "",
                 ""},
        OpenCase{"bruser_directory_in_place_of_the_file",
                 {net, user_b},
                 {"users/a/BRUSER.INI"},
                 "$/users/a;$/users/b",
                 0,
                 2,
                 "user b",
                 "net"},
        OpenCase{"names_in_other_case",
                 {{"prog/brnet.ini", net.description}, {"work/BrUser.Ini", user_here.description}},
                 {},
                 "",
                 0,
                 2,
                 "user here",
                 "net"},
        OpenCase{"bruser_file_in_other_case",
                 {net, {"users/b/bruser.ini", user_b.description}},
                 {},
                 "$/users/b",
                 0,
                 2,
                 "user b",
                 "net"},
        OpenCase{"single_of_the_network_users_kind",
                 {{"prog/BRSINGLE.INI", file(Kind::NetworkUser, "wrong")}},
                 {},
                 "",
                 -7,
                 0,
                 "",
                 ""},
        OpenCase{"single_of_the_network_kind",
                 {{"prog/BRSINGLE.INI", file(Kind::Network, "wrong")}},
                 {},
                 "",
                 -7,
                 0,
                 "",
                 ""},
        OpenCase{"single_shorter_than_its_header",
                 {{"prog/BRSINGLE.INI", cut(Kind::SingleUser, "short", 55)}},
                 {},
                 "",
                 -3,
                 0,
                 "",
                 ""},
        OpenCase{"single_is_a_directory", {}, {"prog/BRSINGLE.INI"}, "", -1, 0, "", ""},
        OpenCase{"network_file_of_the_wrong_kind_falls_back",
                 {{"prog/BRNET.INI", file(Kind::SingleUser, "wrong")}, user_here, single},
                 {},
                 "",
                 0,
                 1,
                 "single",
                 ""},
        OpenCase{"user_file_of_the_wrong_kind_falls_back",
                 {net, {"work/BRUSER.INI", file(Kind::Network, "wrong")}, single},
                 {},
                 "",
                 0,
                 1,
                 "single",
                 ""},
        OpenCase{"user_file_shorter_than_its_header_falls_back",
                 {net, {"work/BRUSER.INI", cut(Kind::NetworkUser, "short", 10)}, single},
                 {},
                 "",
                 0,
                 1,
                 "single",
                 ""},
        OpenCase{"network_file_is_a_directory",
                 {user_here, single},
                 {"prog/BRNET.INI"},
                 "",
                 0,
                 1,
                 "single",
                 ""},
        OpenCase{"user_with_51_fonts_falls_back",
                 {net,
                  {"work/BRUSER.INI",
                   file(Kind::NetworkUser, "many", [](Description &d) { d.fonts = fonts(51, 1); })},
                  single},
                 {},
                 "",
                 0,
                 1,
                 "single",
                 ""},
        OpenCase{"user_with_51_fonts_and_no_single",
                 {net,
                  {"work/BRUSER.INI", file(Kind::NetworkUser, "many",
                                           [](Description &d) { d.fonts = fonts(51, 1); })}},
                 {},
                 "",
                 -1,
                 0,
                 "",
                 ""},
        OpenCase{"fifty_user_fonts_and_an_unmatched_network_font_fall_back",
                 {{"prog/BRNET.INI",
                   file(Kind::Network, "net", [](Description &d) { d.fonts = fonts(1, 500); })},
                  {"work/BRUSER.INI",
                   file(Kind::NetworkUser, "fifty",
                        [](Description &d) { d.fonts = fonts(50, 1, /*dir_idx=*/1); })},
                  single},
                 {},
                 "",
                 0,
                 1,
                 "single",
                 ""}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Opening, NamesTooLongToFormAreFilesThatCannotBeOpened) {
    // The program directory fits, but not with the file's name joined to it.
    std::string deep = "prog/" + std::string(60 - dir.path().size() - 6, 'p') + "/";
    // The padding makes up for the scratch path's length P: P + 1 + 5 + (54 - P) + 1 is 61
    // characters, which fits. Adding BRNET.INI gives 70 and BRSINGLE.INI 73, which do not. The
    // subtraction is unsigned, so P may be at most 54.
    ASSERT_LE(dir.at(deep).size(), 65u);
    // Both files really exist, so the failures below come from the length of the names and not
    // from missing files.
    put(deep + "BRSINGLE.INI", file(Kind::SingleUser, "single"));
    put(deep + "BRNET.INI", file(Kind::Network, "net"));
    use_program_directory(deep);
    // The network attempt fails first and its code is dropped; the -1 is the single-user
    // attempt's. The user's file is never looked for, because OpenNetworkPair returns as soon as
    // the network file fails, so the loop below leaves out userAttempt.
    EXPECT_EQ(OpenIniFile(), -1);
    // Each attempt keeps the name it could not form, for the caller to tell.
    for (const auto &[attempt, file_name] :
         {std::pair{&IniLibrary.networkAttempt, "BRNET.INI"},
          std::pair{&IniLibrary.singleAttempt, "BRSINGLE.INI"}}) {
        std::string whole = dir.at(deep) + file_name;
        // A name that does not fit is left empty rather than cut short, since a shortened name
        // could be that of another file. The whole text is kept apart, in longName.
        EXPECT_EQ(std::string(attempt->name), "");
        EXPECT_EQ(attempt->error, ENAMETOOLONG);
        EXPECT_EQ(std::string(attempt->longName), whole);
        EXPECT_EQ(attempt->longNameLength, whole.size());
    }
    char name[INI_NAME_SIZE];
    // Called directly, the finder shows the -2 that OpenIniFile dropped above. The same long
    // directory gives -6 for BREMPTY.INI, so each kind keeps its own code for a name that cannot
    // be formed.
    EXPECT_EQ(FindNetIni(name), -2);
    EXPECT_EQ(FindEmptyIni(name), -6);
}

// Along BRUSER, a directory whose BRUSER.INI would pass 65 characters is
// passed over; the first such that holds the file is kept to be told, and
// one without it is not (it hid nothing).
TEST_F(Opening, UsersFilePassedOverForItsLengthIsNoted) {
    // With this padding the path of "ann" is P + 1 + 6 + (70 - P) + 4, or 81 characters, for a
    // scratch path of length P. It is over the limit before the file's name is added, and 92 with
    // it.
    const std::string pad(70 - dir.path().size(), 'u');
    const std::string empty_dir = "users/" + pad + "/empty";
    const std::string long_dir = "users/" + pad + "/ann";
    dir.mkdir(empty_dir);
    dir.mkdir(long_dir);
    put(long_dir + "/BRUSER.INI", file(Kind::NetworkUser, "ann"));
    put("prog/BRNET.INI", file(Kind::Network, "net"));
    // The directory without the file comes first, so noting simply the first long entry would give
    // the wrong name. The last entry is never created, so the search runs to its end and finds
    // nothing.
    set_bruser(at(empty_dir) + ";" + at(long_dir) + ";" + at("users/short"));
    char name[INI_NAME_SIZE];
    EXPECT_EQ(FindUserIni(name), -1);
    // A reference to the library's own record, not a copy, so the checks after the second search
    // see what that search wrote.
    const IniAttempt &user = IniLibrary.userAttempt;
    // The backslash is the one that the join adds when a directory does not end in a separator.
    const std::string whole = at(long_dir) + "\\BRUSER.INI";
    EXPECT_EQ(std::string(user.longName), whole);
    EXPECT_EQ(user.longNameLength, whole.size());

    // A later search that passes over nothing forgets it.
    put("work/BRUSER.INI", file(Kind::NetworkUser, "here"));
    // The current directory is tried before BRUSER, so the long entries are not reached this time.
    // OpenIniFile is not called here, so it is the finder itself that must clear the earlier note.
    EXPECT_EQ(FindUserIni(name), 0);
    EXPECT_EQ(user.longNameLength, 0u);
    EXPECT_EQ(std::string(user.longName), "");
}

TEST_F(Opening, WithoutAProgramDirectoryFilesAreLookedForHere) {
    // A null directory adds nothing to the joined name, which leaves the bare BRSINGLE.INI, and
    // that opens relative to the current directory.
    SetIniDirectory(nullptr);
    put("work/BRSINGLE.INI", file(Kind::SingleUser, "here"));
    EXPECT_EQ(OpenIniFile(), 0);
    EXPECT_EQ(std::string(IniLibrary.primaryHeader.FileStamp), "here");
}

// Unlike in OpenCase, bruser is one directory written without "$": the test puts the scratch
// folder's path in front of it. In found, only a "$" at the start is replaced.
struct FinderCase {
    const char *name;
    std::int16_t (*finder)(char (&)[INI_NAME_SIZE]);
    std::vector<PlacedFile> files;
    std::string bruser;
    int result;
    std::string found; // "$" stands for the scratch folder
    friend void PrintTo(const FinderCase &x, std::ostream *os) { *os << x.name; }
};

class Finders : public IniTest, public testing::WithParamInterface<FinderCase> {};

TEST_P(Finders, CodeAndNameFoundAndNoFileLeftOpen) {
    const FinderCase &c = GetParam();
    for (const auto &f : c.files)
        put(f.path, f.description);
    if (!c.bruser.empty())
        set_bruser(dir.path() + c.bruser);
    int descriptors = open_descriptors();
    // The buffer starts with text in it, so the cases that expect an empty name prove that a
    // failing finder clears it.
    char name[INI_NAME_SIZE] = "junk";
    EXPECT_EQ(c.finder(name), c.result);
    std::string found = c.found;
    if (!found.empty() && found[0] == '$')
        found = dir.path() + found.substr(1);
    EXPECT_EQ(std::string(name), found);
    // A finder opens the file to check its header but returns only the name, so it must close the
    // file again; OpenFound opens it a second time to keep it.
    EXPECT_EQ(open_descriptors(), descriptors);
}

// A missing file gives the code of its kind: -6, -1, -2 and -1 for the empty, single-user, network
// and user's file. A wrong kind is -7 and a short header -3. The backslash in user_along_bruser is
// added because "/users/b" has no final separator.
INSTANTIATE_TEST_SUITE_P(
    Ini, Finders,
    testing::Values(
        FinderCase{"empty_found",
                   FindEmptyIni,
                   {{"prog/BREMPTY.INI", file(Kind::Empty, "e")}},
                   "",
                   0,
                   "$/prog/BREMPTY.INI"},
        FinderCase{"empty_missing", FindEmptyIni, {}, "", -6, ""},
        FinderCase{"empty_wrong_kind",
                   FindEmptyIni,
                   {{"prog/BREMPTY.INI", file(Kind::SingleUser, "e")}},
                   "",
                   -7,
                   ""},
        FinderCase{"empty_short",
                   FindEmptyIni,
                   {{"prog/BREMPTY.INI", cut(Kind::Empty, "e", 40)}},
                   "",
                   -3,
                   ""},
        FinderCase{"single_found", FindSingleIni, {single}, "", 0, "$/prog/BRSINGLE.INI"},
        FinderCase{"single_missing", FindSingleIni, {}, "", -1, ""},
        FinderCase{"net_found", FindNetIni, {net}, "", 0, "$/prog/BRNET.INI"},
        FinderCase{"net_missing", FindNetIni, {}, "", -2, ""},
        FinderCase{"net_wrong_kind",
                   FindNetIni,
                   {{"prog/BRNET.INI", file(Kind::NetworkUser, "n")}},
                   "",
                   -7,
                   ""},
        FinderCase{"user_by_its_bare_name", FindUserIni, {user_here}, "", 0, "BRUSER.INI"},
        FinderCase{
            "user_along_bruser", FindUserIni, {user_b}, "/users/b", 0, "$/users/b\\BRUSER.INI"},
        FinderCase{"user_missing", FindUserIni, {}, "/users/b", -1, ""},
        FinderCase{"user_wrong_kind",
                   FindUserIni,
                   {{"users/b/BRUSER.INI", file(Kind::SingleUser, "u")}},
                   "/users/b",
                   -7,
                   ""}),
    [](const auto &p) { return std::string(p.param.name); });

// OpenOneIniFile reads the header without checking the kind, so even a network file is kept as the
// primary one. The network handle stays -1 and installation is not touched.
TEST_F(Opening, OneNamedFileOfAnyKind) {
    std::string net_file = put("work/BRNET.INI", file(Kind::Network, "net"));
    EXPECT_EQ(OpenOneIniFile("BRNET.INI"), 0);
    EXPECT_EQ(IniLibrary.mode, OneFile);
    EXPECT_EQ(IniLibrary.installation, 0);
    EXPECT_GE(IniLibrary.primaryHandle, 0);
    EXPECT_EQ(IniLibrary.networkHandle, -1);
    // Needed before the next open: OpenOneIniFile overwrites primaryHandle without closing the
    // file it held.
    CloseIniFile();

    // A path longer than the library's own names still opens: it is the
    // user's, not formed here.
    std::string deep = "work/" + std::string(50, 'd') + "/x.ini";
    // The part below the scratch folder is 61 characters by itself, so the full path passes 65
    // once the scratch path has four or more.
    put(deep, file(Kind::Empty, "deep"));
    EXPECT_EQ(OpenOneIniFile(at(deep).c_str()), 0);
    EXPECT_EQ(std::string(IniLibrary.primaryHeader.FileStamp), "deep");
    CloseIniFile();
}

TEST_F(Opening, OneNamedFileThatCannotBeOpenedOrRead) {
    // Sets the other mode first, so the check below shows that OpenOneIniFile changes the mode
    // even when the open fails.
    SetIniMode(Merged);
    EXPECT_EQ(OpenOneIniFile("missing.ini"), -6);
    EXPECT_EQ(IniLibrary.mode, OneFile);
    // Whatever negative value the failed open returned, the handle is stored as -1, the library's
    // mark for not open.
    EXPECT_EQ(IniLibrary.primaryHandle, -1);
    dir.mkdir("work/folder.ini");
    EXPECT_EQ(OpenOneIniFile("folder.ini"), -6);

    // A header that cannot be read leaves the file open until it is closed.
    put("work/short.ini", cut(Kind::SingleUser, "short", 20));
    int descriptors = open_descriptors();
    // Here the open worked and only the header failed, so the handle is kept, unlike in OpenFound,
    // which closes it. A caller must therefore call CloseIniFile after -3 as well.
    EXPECT_EQ(OpenOneIniFile("short.ini"), -3);
    EXPECT_EQ(open_descriptors(), descriptors + 1);
    EXPECT_EQ(CloseIniFile(), 0);
    EXPECT_EQ(open_descriptors(), descriptors);
    // A second close finds nothing open and still returns 0.
    EXPECT_EQ(CloseIniFile(), 0);
}

} // namespace
