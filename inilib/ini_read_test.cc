// SPDX-License-Identifier: ISC
// Reading the fixed part and the records in every mode: the merged view of a
// network installation field by field, the user's records first, the user
// block in clear, and reads that fail without changing anything.
#include "test/ini_test_support.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

using ini_test::Description;
using ini_test::fonts;
using ini_test::IniTest;
using ini_test::Kind;

// Every field different between the two files.
Description user_file() {
    Description d = testkit::ini::describe(Kind::NetworkUser);
    d.file_stamp = "user's stamp";
    d.reserved = 0x11;
    // MergeFixedParts starts from a copy of the network's record and never assigns the LAN type,
    // DOS version, ControlZ, language or speed keys, so these values of the user's must not show
    // up in the merged view.
    d.lan_type = 1;
    d.dos_major = 6;
    d.dos_minor = 22;
    d.control_z = 0x01;
    d.code_page = 850;
    d.language = 5;
    d.use_ems = 1;
    d.speed_keys.fill(100);
    d.decimal_separator = 0;
    d.thousands_separator = 2;
    d.leading_zeroes = 0;
    d.negative_parenthesis = 1;
    d.monetary_symbol = "DM";
    d.symbol_placement = 1;
    d.money_decimal_places = 3;
    // One path for each 66-byte slot of DirInfoRecord, numbered in record order, so a wrong slot
    // shows by its digit: slot 2 is Font[1] and holds "U:\USER\2".
    for (std::size_t i = 0; i < 15; ++i)
        d.dirs[i] = "U:\\USER\\" + std::to_string(i);
    d.standard_dictionary = {"USER.DIC", 1};
    d.custom_dictionary = {"MINE.DIC", 2};
    d.hint_box = 0;
    d.starting_window = 7;
    d.user_name = "Ursula User";
    d.company_name = "User Company";
    // Exactly 26 characters, the width of UserInfoRecord::Reserved, so the field is full and has
    // no terminator.
    d.user_reserved = "reserved bytes of the user";
    d.screen_driver = "U";
    d.screen_driver_name = "User screen";
    d.gin_driver = 3;
    d.input_device_name = "User tablet";
    d.input_device_number = 2;
    // Bitstream IDs 10, 11 and 12. The network's only font is also 10, which is why the merged
    // index has 3 entries and not 4.
    d.fonts = fonts(3, 10);
    d.fonts[1].dir_idx = 1;
    d.fonts[2].dir_idx = 1;
    d.devices = {{"U0.DRV", "user device 0", 10}, {"U1.DRV", "user device 1", 11}};
    d.other_apps = {{"UAPP", "C:\\U.EXE"}};
    return d;
}

// The texts are mostly longer than the user's and the record counts differ (1 font, 3 devices, 2
// other applications), so a leftover tail, or an offset worked out from the other file's header,
// gives a visibly wrong result.
Description network_file() {
    Description d = testkit::ini::describe(Kind::Network);
    d.file_stamp = "network's stamp";
    d.reserved = 0x22;
    d.lan_type = 4;
    d.dos_major = 3;
    d.dos_minor = 30;
    d.control_z = 0x1A;
    d.code_page = 437;
    d.language = 0;
    d.use_ems = 0;
    d.speed_keys.fill(200);
    d.monetary_symbol = "$";
    for (std::size_t i = 0; i < 15; ++i)
        d.dirs[i] = "N:\\NETWORK\\DIRECTORY\\" + std::to_string(i);
    d.standard_dictionary = {"NET.DIC", 0};
    d.custom_dictionary = {"NETC.DIC", -1};
    d.user_name = "Network Name";
    d.company_name = "Network Company";
    d.screen_driver = "NETVGA.DRV";
    d.screen_driver_name = "Network screen";
    d.input_device_name = "Network mouse";
    d.fonts = fonts(1, 10);
    d.devices = {{"N0.DRV", "network device 0", 20},
                 {"N1.DRV", "network device 1", 21},
                 {"N2.DRV", "network device 2", 22}};
    d.other_apps = {{"NAPP0", "N:\\0.EXE"}, {"NAPP1", "N:\\1.EXE"}};
    return d;
}

// Fixture for the tests that open files by installation or by name; both helpers build their files
// from the descriptions above.
class Reading : public IniTest {
  protected:
    // Returns void because ASSERT_EQ needs it. A failed assertion here leaves only this helper,
    // and the calling test runs on.
    void open_network() {
        put("work/BRUSER.INI", user_file());
        put("prog/BRNET.INI", network_file());
        ASSERT_EQ(OpenIniFile(), 0);
        // Without a network installation ReadIniFileFixedLen gives the primary file alone even in
        // mode 3, so the merged tests depend on this value.
        ASSERT_EQ(IniLibrary.installation, 2);
    }
    // The fixed part as one file alone would give it (its user block in clear).
    IniFixedPart alone(const Description &d) {
        // The built bytes start with the 1330-byte fixed part, and the packed record is its exact
        // image. Unscrambling the copy puts it in the form that ReadIniFileFixedLen returns, so
        // the two can be compared whole.
        IniFixedPart part;
        std::string bytes = testkit::ini::build(d);
        std::memcpy(&part, bytes.data(), sizeof part);
        UnscrambleUserInfo(&part.UserInfo);
        return part;
    }
};

// Comparing raw bytes works because IniFixedPart is packed: it has no padding whose content could
// differ between equal records.
bool same_bytes(const IniFixedPart &a, const IniFixedPart &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The length is bounded by the width because a full field, such as a 30-character device name,
// carries no terminator.
std::string text(const char *field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}
// The argument must be the array member itself; for a pointer, sizeof would give the pointer's
// size and not the field's width.
#define TEXT(field) text(field, sizeof(field))

TEST_F(Reading, MergedFixedPartTakesTheUsersSettingsAndTheNetworksSystem) {
    open_network();
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);

    // The user's header, with the merged counts.
    EXPECT_EQ(TEXT(m.Header.FileStamp), "user's stamp");
    EXPECT_EQ(m.Header.InstallType, 2);
    // Tells the two headers apart: both files have InstallType 2, but the network's INIFileType
    // would be 2.
    EXPECT_EQ(m.Header.INIFileType, 1);
    EXPECT_EQ(m.Header.Reserved, 0x11);
    EXPECT_EQ(m.Header.nFonts, 3) << "the merged font count, not the sum 4";
    // 2 of the user's and 3 of the network's, from SumOfCounts; the other applications below are 1
    // + 2.
    EXPECT_EQ(m.Header.nDevices, 5);
    EXPECT_EQ(m.Header.nOtherApps, 3);

    // The user's settings.
    EXPECT_EQ(m.CodePage, 850);
    EXPECT_EQ(m.UseEMS, 1);
    EXPECT_EQ(m.MoneyInfo.DecimalSeparator, 0);
    EXPECT_EQ(m.MoneyInfo.ThousandsSeparator, 2);
    EXPECT_EQ(m.MoneyInfo.LeadingZeroes, 0);
    EXPECT_EQ(m.MoneyInfo.NegativeParenthesis, 1);
    EXPECT_EQ(TEXT(m.MoneyInfo.MonetarySymbol), "DM");
    EXPECT_EQ(m.MoneyInfo.SymbolPlacement, 1);
    EXPECT_EQ(m.MoneyInfo.MoneyDecimalPlaces, 3);
    EXPECT_EQ(TEXT(m.StandardDictionary.File), "USER.DIC");
    EXPECT_EQ(m.StandardDictionary.Language, 1);
    EXPECT_EQ(TEXT(m.CustomDictionary.File), "MINE.DIC");
    EXPECT_EQ(m.CustomDictionary.Language, 2);
    EXPECT_EQ(m.HintBox, 0);
    EXPECT_EQ(m.StartingWindow, 7);
    EXPECT_EQ(TEXT(m.UserInfo.UserName), "Ursula User");
    EXPECT_EQ(TEXT(m.UserInfo.CompanyName), "User Company");
    // Compared by length, not with TEXT, since Reserved is raw bytes and is full here.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.UserInfo.Reserved), 26),
              "reserved bytes of the user");
    EXPECT_EQ(TEXT(m.ScreenDriver), "U");
    EXPECT_EQ(TEXT(m.ScreenDriverName), "User screen");
    EXPECT_EQ(m.GINDriver, 3);
    EXPECT_EQ(TEXT(m.InputDeviceName), "User tablet");
    EXPECT_EQ(m.InputDeviceNumber, 2);

    // The network's system settings.
    EXPECT_EQ(m.LANType, 4);
    EXPECT_EQ(m.DosVersion.Major, 3);
    EXPECT_EQ(m.DosVersion.Minor, 30);
    EXPECT_EQ(m.ControlZ, 0x1A);
    EXPECT_EQ(m.Language, 0);
    // The first, one middle and the last of the 28 speed keys stand for the block, which the merge
    // leaves as the network's.
    EXPECT_EQ(m.SpeedKeys.NextPtSpeedKey, 200);
    EXPECT_EQ(m.SpeedKeys.Uninterpreted[13], 200);
    EXPECT_EQ(m.SpeedKeys.TimingSpeedKey, 200);

    // Directories: the user's own ones, the network's shared ones.
    const char *const user_dirs[] = {
        "Data", "Font[1]", "Cache", "SlideShow", "StandardDictionary", "CustomDictionary"};
    // In the order of DirInfoRecord's fields, because the loop finds each path by its number and
    // not by its member name.
    const char *names[15] = {
        "Data",    "Font[0]", "Font[1]",   "Bitstream",          "Cache",
        "Program", "Gallery", "SlideShow", "StandardDictionary", "CustomDictionary",
        "Mail",    "Samples", "Layouts",   "Palettes",           "Access"};
    for (std::size_t i = 0; i < 15; ++i) {
        bool users = std::find_if(std::begin(user_dirs), std::end(user_dirs), [&](const char *n) {
                         return std::strcmp(n, names[i]) == 0;
                     }) != std::end(user_dirs);
        // Slot i starts at 66 * i, which the offset assertions in inilib.h guarantee; slot 7,
        // SlideShow, is at 462.
        const char *path = reinterpret_cast<const char *>(&m.DirInfo) + 66 * i;
        // The user's paths have 9 or 10 characters and the network's 22 or 23, so a copy without
        // the terminator would leave the network's tail in the text.
        EXPECT_EQ(text(path, 66),
                  (users ? "U:\\USER\\" : "N:\\NETWORK\\DIRECTORY\\") + std::to_string(i))
            << names[i];
    }
}

TEST_F(Reading, MergedTextKeepsTheNetworksBytesAfterTheUsersTerminator) {
    Description user = user_file();
    user.screen_driver = "AB";
    // strnlen gives 30, the full width, so TakeText copies 30 bytes and not 31.
    user.input_device_name = std::string(30, 'u'); // fills its field: no terminator
    user.screen_driver_name = "next field";
    Description network = network_file();
    network.screen_driver = "NETVGA.DRV";
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    ASSERT_EQ(OpenIniFile(), 0);
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);
    // TakeText copies three bytes, "AB" and the terminator, over "NET"; "VGA.DRV" stays behind
    // them. The explicit length 13 is needed because the literal contains zero bytes.
    EXPECT_EQ(std::string(m.ScreenDriver, 13), std::string("AB\0VGA.DRV\0\0\0", 13));
    EXPECT_EQ(std::string(m.InputDeviceName, 30), std::string(30, 'u'));
    EXPECT_EQ(m.InputDeviceNumber, 2) << "the copy stopped at the field's end";
    EXPECT_EQ(TEXT(m.ScreenDriverName), "next field");
}

TEST_F(Reading, EachModeReadsItsFiles) {
    open_network();
    IniFixedPart part;
    // Both files stay open, so changing the mode is enough to choose another source; nothing is
    // reopened.
    SetIniMode(Primary);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(user_file()))) << "the user's alone";
    SetIniMode(Network);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(network_file()))) << "the network's";
    // The network's user block is unscrambled too, although the merged view never shows it.
    EXPECT_EQ(TEXT(part.UserInfo.UserName), "Network Name");

    OutputDevRecord device;
    SetIniMode(Primary);
    // The same index lies at different offsets, since each file's own font count is used: 1330 + 3
    // * 74 + 46 = 1598 in the user's file, and 1330 + 74 + 46 = 1450 in the network's.
    ASSERT_EQ(ReadIniDevice(1, &device), 0);
    EXPECT_EQ(TEXT(device.DeviceName), "user device 1");
    SetIniMode(Network);
    ASSERT_EQ(ReadIniDevice(1, &device), 0);
    EXPECT_EQ(TEXT(device.DeviceName), "network device 1");
}

TEST_F(Reading, MergedRecordsPutTheUsersFirst) {
    open_network();
    std::vector<std::string> devices, apps;
    OutputDevRecord device;
    // The split is the user's device count, 2: indexes 0 and 1 are the user's records, and 2 to 4
    // become numbers 0 to 2 of the network file.
    for (std::int16_t i = 0; i < 5; ++i) {
        ASSERT_EQ(ReadIniDevice(i, &device), 0) << i;
        devices.push_back(TEXT(device.DeviceName) + " " + std::to_string(device.MemoryNeeded));
    }
    EXPECT_EQ(devices, (std::vector<std::string>{"user device 0 10", "user device 1 11",
                                                 "network device 0 20", "network device 1 21",
                                                 "network device 2 22"}));
    OtherAppRecord app;
    // Here the split is 1, so index 1 is the network's number 0, at 1330 + 74 + 3 * 46 = 1542.
    for (std::int16_t i = 0; i < 3; ++i) {
        ASSERT_EQ(ReadIniOtherApp(i, &app), 0) << i;
        apps.push_back(TEXT(app.Name) + " " + TEXT(app.Path));
    }
    EXPECT_EQ(apps,
              (std::vector<std::string>{"UAPP C:\\U.EXE", "NAPP0 N:\\0.EXE", "NAPP1 N:\\1.EXE"}));
    // No count is checked. Index 3 is the network's number 2, at 1542 + 2 * 142 = 1826, where the
    // file ends, so the exact read fails.
    EXPECT_EQ(ReadIniOtherApp(3, &app), -3);
}

TEST_F(Reading, SingleUserInstallation) {
    Description single = user_file();
    // Turns the user's description into a single-user one; its INIFileType is already 1, the user
    // kind.
    single.install_type = 1;
    put("prog/BRSINGLE.INI", single);
    put("prog/BRNET.INI", network_file()); // no user's file: not a network installation
    ASSERT_EQ(OpenIniFile(), 0);
    ASSERT_EQ(IniLibrary.installation, 1);
    IniFixedPart part;
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(single)));
    BitFontRecord font;
    // In mode 3 a single-user installation bypasses the merged font index: the index is the record
    // number, and record 2 has ID 10 + 2.
    ASSERT_EQ(ReadIniFont(2, &font), 0);
    EXPECT_EQ(font.BitstreamID, 12);

    // There is no network file to read in mode 2, and nothing changes.
    SetIniMode(Network);
    IniFixedPart untouched;
    // A fill pattern, so that even a partly written destination would show in the comparison.
    std::memset(&untouched, 0x5A, sizeof untouched);
    IniFixedPart copy = untouched;
    EXPECT_EQ(ReadIniFileFixedLen(&untouched), -3);
    EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
    OutputDevRecord device;
    OtherAppRecord app;
    EXPECT_EQ(ReadIniFont(0, &font), -3);
    EXPECT_EQ(ReadIniDevice(0, &device), -3);
    EXPECT_EQ(ReadIniOtherApp(0, &app), -3);
}

TEST_F(Reading, FailedNetworkReadLeavesTheRecordAsItWas) {
    open_network();
    // The network file shrinks under the open handle.
    ASSERT_EQ(truncate(at("prog/BRNET.INI").c_str(), 1000), 0);
    IniFixedPart part;
    std::memset(&part, 0x5A, sizeof part);
    IniFixedPart copy = part;
    // The primary file still reads well, but the network read gets 1000 bytes of 1330. Both go to
    // the module's own buffers first, and the destination is written only after both succeed.
    EXPECT_EQ(ReadIniFileFixedLen(&part), -3);
    EXPECT_EQ(std::memcmp(&part, &copy, sizeof copy), 0);
}

TEST_F(Reading, NothingReadsAfterClose) {
    open_network();
    EXPECT_EQ(CloseIniFile(), 0);
    IniFixedPart part;
    BitFontRecord font;
    OutputDevRecord device;
    OtherAppRecord app;
    EXPECT_EQ(ReadIniFileFixedLen(&part), -3);
    // The code is -3 and not -1: fontCount is still 3, so index 0 passes the range check and the
    // read fails on the closed handle.
    EXPECT_EQ(ReadIniFont(0, &font), -3);
    EXPECT_EQ(ReadIniDevice(0, &device), -3);
    EXPECT_EQ(ReadIniOtherApp(0, &app), -3);
    // A second close is allowed, with both handles already -1.
    EXPECT_EQ(CloseIniFile(), 0);
    EXPECT_EQ(IniLibrary.installation, 2) << "closing keeps the rest of the state";
    EXPECT_EQ(IniLibrary.fontCount, 3);
}

TEST_F(Reading, UserBlockComesBackInClearAndUninterpretedBytesSurvive) {
    Description d = testkit::ini::describe(Kind::Empty);
    d.reserved = 0xEE;
    d.control_z = 0x9A;
    // Each key differs, so a shifted field would show. Key 0 is NextPtSpeedKey, keys 1 to 26 are
    // Uninterpreted and key 27 is TimingSpeedKey; hence Uninterpreted[0] is -1001 and
    // Uninterpreted[25] is -1026.
    for (std::size_t i = 0; i < 28; ++i)
        d.speed_keys[i] = static_cast<std::int16_t>(-1000 - static_cast<int>(i));
    // Given with its length because the bytes include a zero, at which a plain literal would end.
    d.user_reserved = std::string("\x01\x02\xff\x00\x80", 5);
    put("work/e.ini", d);
    ASSERT_EQ(OpenOneIniFile("e.ini"), 0);
    IniFixedPart part;
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_EQ(part.Header.Reserved, 0xEE);
    EXPECT_EQ(part.ControlZ, 0x9A);
    EXPECT_EQ(part.SpeedKeys.Uninterpreted[0], -1001);
    EXPECT_EQ(part.SpeedKeys.Uninterpreted[25], -1026);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(part.UserInfo.Reserved), 5),
              std::string("\x01\x02\xff\x00\x80", 5));
    CloseIniFile();

    // Stored bytes that all equal the mask are empty names in clear.
    std::string bytes = testkit::ini::build(d);
    for (std::size_t i = 0; i < 86; ++i)
        bytes[testkit::ini::offset::user_info + i] =
            static_cast<char>(testkit::ini::user_info_mask());
    put_bytes("work/masked.ini", bytes);
    ASSERT_EQ(OpenOneIniFile("masked.ini"), 0);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    const auto *clear = reinterpret_cast<const unsigned char *>(&part.UserInfo);
    // A byte XORed with itself is 0. All 86 bytes must be clear, so the mask has to cover both
    // names and the reserved bytes.
    EXPECT_EQ(std::count(clear, clear + 86, 0), 86);
}

// Files that lie about themselves: every read answers with a code.
struct ShortCase {
    const char *name;
    std::function<void(Description &)> change;
    int fixed;                             // ReadIniFileFixedLen
    // The length of each list also sets how many indexes the test reads, so a list may run past
    // the file's real records.
    std::vector<int> fonts, devices, apps; // each index's result
    // googletest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the structure.
    friend void PrintTo(const ShortCase &x, std::ostream *os) { *os << x.name; }
};

class ShortFiles : public IniTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortFiles, EveryReadGivesItsCode) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    d.fonts = fonts(2, 1);
    d.devices = {{"D0", "d0", 0}, {"D1", "d1", 1}};
    d.other_apps = {{"A0", "a0"}};
    // Applied last, so a claimed count replaces the one in the header while the file keeps its
    // real records. With 3 fonts claimed, font 2 reads the devices' bytes at 1478, and the
    // application is sought at 1330 + 3 * 74 + 2 * 46 = 1644, where fewer than 142 bytes remain.
    GetParam().change(d);
    put("work/f.ini", d);
    // Opening has to succeed even for damaged files: it needs the 56-byte header, which every case
    // keeps.
    ASSERT_EQ(OpenOneIniFile("f.ini"), 0);
    IniFixedPart part{};
    EXPECT_EQ(ReadIniFileFixedLen(&part), GetParam().fixed);
    std::vector<int> fonts_read, devices_read, apps_read;
    BitFontRecord font;
    OutputDevRecord device;
    OtherAppRecord app;
    for (std::size_t i = 0; i < GetParam().fonts.size(); ++i)
        fonts_read.push_back(ReadIniFont(static_cast<std::int16_t>(i), &font));
    for (std::size_t i = 0; i < GetParam().devices.size(); ++i)
        devices_read.push_back(ReadIniDevice(static_cast<std::int16_t>(i), &device));
    for (std::size_t i = 0; i < GetParam().apps.size(); ++i)
        apps_read.push_back(ReadIniOtherApp(static_cast<std::int16_t>(i), &app));
    EXPECT_EQ(fonts_read, GetParam().fonts);
    EXPECT_EQ(devices_read, GetParam().devices);
    EXPECT_EQ(apps_read, GetParam().apps);
}

// The unchanged file holds fonts from 1330, devices from 1478 and the application from 1570 to its
// end at 1712. A font count of -2 makes the bytes before the devices negative, which RecordOffset
// refuses. A device count of -1 still gives a positive sum for the applications, 148 - 46 = 102,
// so only ReadIniOtherApp's own check of the counts stops that read.
INSTANTIATE_TEST_SUITE_P(
    Ini, ShortFiles,
    testing::Values(ShortCase{"whole", [](Description &) {}, 0, {0, 0}, {0, 0}, {0}},
                    ShortCase{"shorter_than_the_fixed_part",
                              [](Description &d) { d.length = 1329; },
                              -3,
                              {-3},
                              {-3},
                              {-3}},
                    ShortCase{"claims_more_apps_than_it_holds",
                              [](Description &d) { d.claimed_other_apps = 3; },
                              0,
                              {0, 0},
                              {0, 0},
                              {0, -3, -3}},
                    ShortCase{"last_record_cut_short",
                              [](Description &d) { d.length = 1330 + 2 * 74 + 2 * 46 + 141; },
                              0,
                              {0, 0},
                              {0, 0},
                              {-3}},
                    // Records past the counts read whatever lies there; more fonts claimed
                    // move the apps past the end.
                    ShortCase{"claims_more_fonts",
                              [](Description &d) { d.claimed_fonts = 3; },
                              0,
                              {0, 0, 0},
                              {0, 0},
                              {-3}},
                    ShortCase{"huge_counts",
                              [](Description &d) {
                                  // Font offsets do not depend on the counts, so fonts still read;
                                  // device 0 is sought at 1330 + 74 * 32767 = 2426088, far past
                                  // the end.
                                  d.claimed_fonts = 32767;
                                  // The application's offset becomes 3933370, which still fits the
                                  // 32-bit arithmetic.
                                  d.claimed_devices = 32767;
                              },
                              0,
                              {0, 0, 0},
                              {-3},
                              {-3}},
                    // No record lies before the record arrays.
                    ShortCase{"negative_font_count",
                              [](Description &d) { d.claimed_fonts = -2; },
                              0,
                              {0, 0},
                              {-3},
                              {-3}},
                    ShortCase{"negative_device_count",
                              [](Description &d) { d.claimed_devices = -1; },
                              0,
                              {0, 0},
                              {0, 0},
                              {-3}}),
    [](const auto &p) { return std::string(p.param.name); });

// Without the check in RecordOffset, font -1 would be read from 1330 - 74 = 1256, inside the fixed
// part. The code is -3, since the -1 for a bad font index belongs to the merged view.
TEST_F(Reading, NegativeIndexesReadNothing) {
    put("work/f.ini", testkit::ini::describe(Kind::SingleUser));
    ASSERT_EQ(OpenOneIniFile("f.ini"), 0);
    BitFontRecord font;
    OutputDevRecord device;
    OtherAppRecord app;
    EXPECT_EQ(ReadIniFont(-1, &font), -3);
    EXPECT_EQ(ReadIniDevice(-1, &device), -3);
    EXPECT_EQ(ReadIniOtherApp(-1, &app), -3);
}

TEST_F(Reading, MergedCountsStayWithinTheirField) {
    Description user = user_file();
    // Only the header claims this many; the file still holds two device records.
    user.claimed_devices = 30000;
    Description network = network_file();
    network.claimed_devices = 30000;
    network.claimed_other_apps = -32768;
    user.claimed_other_apps = -5;
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    ASSERT_EQ(OpenIniFile(), 0);
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);
    // 60000 is held to the field's maximum, where a plain conversion to 16 bits would give -5536.
    EXPECT_EQ(m.Header.nDevices, 32767);
    // -5 + -32768 = -32773 is held to the minimum in the same way.
    EXPECT_EQ(m.Header.nOtherApps, -32768);
}

} // namespace
