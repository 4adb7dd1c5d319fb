// SPDX-License-Identifier: ISC
// Reading the fixed part and the records in every mode: the merged view of a
// network installation field by field, the user's records first, the user
// block in clear, and reads that fail without changing anything.
#include "test/ini_test_support.h"
#include "testkit/ini/installations.h"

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
    return testkit::ini::network_pair().user;
}

Description network_file() {
    return testkit::ini::network_pair().network;
}

class Reading : public IniTest {
  protected:
    // The helper returns void because gtest's ASSERT_ macros leave with a bare return. A failure
    // here ends the helper, not the test that called it.
    void open_network() {
        put("work/BRUSER.INI", user_file());
        put("prog/BRNET.INI", network_file());
        ASSERT_EQ(OpenIniFile(), 0);
        ASSERT_EQ(IniLibrary.installation, 2);
    }
    // The fixed part as one file alone would give it (its user block in clear).
    IniFixedPart alone(const Description &d) {
        IniFixedPart part;
        // The built bytes are the whole file as stored, records included. The copy takes the first
        // 1330 of them, and one pass of the XOR turns the stored user block into clear text, just
        // as the read does.
        std::string bytes = testkit::ini::build(d);
        std::memcpy(&part, bytes.data(), sizeof part);
        UnscrambleUserInfo(&part.UserInfo);
        return part;
    }
};

// The record is packed, so it has no padding bytes whose values could differ by chance. The
// comparison also covers what lies after the terminators of the text fields.
bool same_bytes(const IniFixedPart &a, const IniFixedPart &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A field filled to its last character has no terminator, so the length is bounded by the width
// and the text is not read as a plain C string.
std::string text(const char *field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}
// The width comes from sizeof, so the argument must be the array member itself. A pointer to it
// would give the size of the pointer.
#define TEXT(field) text(field, sizeof(field))

TEST_F(Reading, MergedFixedPartTakesTheUsersSettingsAndTheNetworksSystem) {
    open_network();
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);

    // The user's header, with the merged counts.
    EXPECT_EQ(TEXT(m.Header.FileStamp), "Alice's own");
    EXPECT_EQ(m.Header.InstallType, 2);
    EXPECT_EQ(m.Header.INIFileType, 1);
    EXPECT_EQ(m.Header.Reserved, 0x11);
    // The font count is IniLibrary.fontCount, that of the merged font index, while devices and
    // other applications are added up, as in 1 + 2 = 3 devices.
    EXPECT_EQ(m.Header.nFonts, 4) << "the merged font count, not the sum 6";
    EXPECT_EQ(m.Header.nDevices, 3);
    EXPECT_EQ(m.Header.nOtherApps, 3);

    // The user's settings.
    EXPECT_EQ(m.CodePage, 437);
    EXPECT_EQ(m.UseEMS, 7);
    EXPECT_EQ(m.MoneyInfo.DecimalSeparator, 0);
    EXPECT_EQ(m.MoneyInfo.ThousandsSeparator, 3);
    EXPECT_EQ(m.MoneyInfo.LeadingZeroes, 0);
    EXPECT_EQ(m.MoneyInfo.NegativeParenthesis, 1);
    EXPECT_EQ(TEXT(m.MoneyInfo.MonetarySymbol), "EUR");
    EXPECT_EQ(m.MoneyInfo.SymbolPlacement, 1);
    EXPECT_EQ(m.MoneyInfo.MoneyDecimalPlaces, 3);
    EXPECT_EQ(TEXT(m.StandardDictionary.File), "BRITISH.DIC");
    EXPECT_EQ(m.StandardDictionary.Language, 5);
    EXPECT_EQ(TEXT(m.CustomDictionary.File), "ALICE.DIC");
    EXPECT_EQ(m.CustomDictionary.Language, 11);
    EXPECT_EQ(m.HintBox, 0);
    EXPECT_EQ(m.StartingWindow, 9);
    EXPECT_EQ(TEXT(m.UserInfo.UserName), "Alice Marsh");
    EXPECT_EQ(TEXT(m.UserInfo.CompanyName), "Harbour Design");
    // All 26 bytes are compared without a stop at a terminator, because this part of the user
    // block is not text to the library.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.UserInfo.Reserved), 26),
              "reserved bytes of the user");
    EXPECT_EQ(TEXT(m.ScreenDriver), "SVGA.DRV");
    EXPECT_EQ(TEXT(m.ScreenDriverName), "Super VGA");
    EXPECT_EQ(m.GINDriver, 2);
    EXPECT_EQ(TEXT(m.InputDeviceName), "Tablet");
    EXPECT_EQ(m.InputDeviceNumber, 3);

    // The network's system settings.
    EXPECT_EQ(m.LANType, 6);
    EXPECT_EQ(m.DosVersion.Major, 5);
    EXPECT_EQ(m.DosVersion.Minor, 0);
    EXPECT_EQ(m.ControlZ, 0x9A);
    EXPECT_EQ(m.Language, 5);
    EXPECT_EQ(m.SpeedKeys.NextPtSpeedKey, 200);
    // The 28 keys of the file run from 200 to 227. Uninterpreted begins at the second key, so its
    // element 13 is key 14, with the value 214.
    EXPECT_EQ(m.SpeedKeys.Uninterpreted[13], 214);
    EXPECT_EQ(m.SpeedKeys.TimingSpeedKey, 227);

    // Directories: the user's own ones, the network's shared ones.
    const char *const user_dirs[] = {
        "Data", "Font[1]", "Cache", "SlideShow", "StandardDictionary", "CustomDictionary"};
    // The order must be that of DirInfoRecord, with the two Font entries apart, since the position
    // serves both as the field's place in the record and as the index into the description's
    // directories.
    const char *names[15] = {
        "Data",    "Font[0]", "Font[1]",   "Bitstream",          "Cache",
        "Program", "Gallery", "SlideShow", "StandardDictionary", "CustomDictionary",
        "Mail",    "Samples", "Layouts",   "Palettes",           "Access"};
    for (std::size_t i = 0; i < 15; ++i) {
        bool users = std::find_if(std::begin(user_dirs), std::end(user_dirs), [&](const char *n) {
                         return std::strcmp(n, names[i]) == 0;
                     }) != std::end(user_dirs);
        // Each directory field is 66 bytes wide and they lie back to back, so Cache, at position
        // 4, starts 264 bytes into the block.
        const char *path = reinterpret_cast<const char *>(&m.DirInfo) + 66 * i;
        EXPECT_EQ(text(path, 66), (users ? user_file() : network_file()).dirs[i]) << names[i];
    }
}

TEST_F(Reading, MergedTextKeepsTheNetworksBytesAfterTheUsersTerminator) {
    Description user = user_file();
    // Two characters and the terminator replace the first three bytes of NETVGA.DRV, and the other
    // bytes of the field stay the network's.
    user.screen_driver = "AB";
    user.input_device_name = std::string(30, 'u'); // fills its field: no terminator
    user.screen_driver_name = "next field";
    Description network = network_file();
    network.screen_driver = "NETVGA.DRV";
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    ASSERT_EQ(OpenIniFile(), 0);
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);
    // The length is given because the expected bytes hold a zero in the middle: 3 from the user, 7
    // left of the network's name and 3 zeros make up the 13 of the field.
    EXPECT_EQ(std::string(m.ScreenDriver, 13), std::string("AB\0VGA.DRV\0\0\0", 13));
    EXPECT_EQ(std::string(m.InputDeviceName, 30), std::string(30, 'u'));
    EXPECT_EQ(m.InputDeviceNumber, 3) << "the copy stopped at the field's end";
    EXPECT_EQ(TEXT(m.ScreenDriverName), "next field");
}

TEST_F(Reading, EachModeReadsItsFiles) {
    open_network();
    IniFixedPart part;
    // The mode can change without a new open, since both handles and both headers stay in the
    // library's state and each read picks among them by the current mode.
    SetIniMode(Primary);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(user_file()))) << "the user's alone";
    SetIniMode(Network);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(network_file()))) << "the network's";
    EXPECT_EQ(TEXT(part.UserInfo.UserName), "Network Default");

    OutputDevRecord device;
    SetIniMode(Primary);
    ASSERT_EQ(ReadIniDevice(0, &device), 0);
    EXPECT_EQ(TEXT(device.DeviceName), "Her printer");
    SetIniMode(Network);
    // Index 0 now means the network file's own first device, placed by that file's font count. In
    // the merged view the same record has index 1.
    ASSERT_EQ(ReadIniDevice(0, &device), 0);
    EXPECT_EQ(TEXT(device.DeviceName), "Net printer 0");
}

TEST_F(Reading, MergedRecordsPutTheUsersFirst) {
    open_network();
    std::vector<std::string> devices, apps;
    OutputDevRecord device;
    // The user's header counts one device, so index 0 goes to the user's file, and indexes 1 and 2
    // become records 0 and 1 of the network file.
    for (std::int16_t i = 0; i < 3; ++i) {
        ASSERT_EQ(ReadIniDevice(i, &device), 0) << i;
        // MemoryNeeded is the last field of the 46-byte record, so adding it to the name checks
        // both the start of the record and its end.
        devices.push_back(TEXT(device.DeviceName) + " " + std::to_string(device.MemoryNeeded));
    }
    EXPECT_EQ(devices, (std::vector<std::string>{"Her printer 7", "Net printer 0 100",
                                                 "Net printer 1 101"}));
    OtherAppRecord app;
    for (std::int16_t i = 0; i < 3; ++i) {
        ASSERT_EQ(ReadIniOtherApp(i, &app), 0) << i;
        apps.push_back(TEXT(app.Name) + " " + TEXT(app.Path));
    }
    EXPECT_EQ(apps, (std::vector<std::string>{"PAINT C:\\PAINT.EXE", "WRITE C:\\WRITE.EXE",
                                              "NETAPP N:\\APP.EXE"}));
    // The index is not compared with the count in the header. The code comes from the exact read,
    // which finds no whole record there.
    EXPECT_EQ(ReadIniOtherApp(3, &app), -3);
}

TEST_F(Reading, SingleUserInstallation) {
    Description single = user_file();
    // The user's description carries install type 2 with file type 1. Changing the first to 1
    // makes it the pair of a single-user file.
    single.install_type = 1;
    put("prog/BRSINGLE.INI", single);
    put("prog/BRNET.INI", network_file()); // no user's file: not a network installation
    ASSERT_EQ(OpenIniFile(), 0);
    ASSERT_EQ(IniLibrary.installation, 1);
    IniFixedPart part;
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    EXPECT_TRUE(same_bytes(part, alone(single)));
    BitFontRecord font;
    // Without a network installation the index is the record's number in the file itself, and the
    // merged font index is not consulted.
    ASSERT_EQ(ReadIniFont(2, &font), 0);
    EXPECT_EQ(font.BitstreamID, 30);

    // There is no network file to read in mode 2, and nothing changes.
    SetIniMode(Network);
    IniFixedPart untouched;
    // The fill makes a write to the destination show up in the comparison with the copy below.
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
    // The seek to 0 can succeed, but at most 1000 of the 1330 bytes can be read, which is a
    // failure. Both files are read into the library's own buffers first, and the destination is
    // assigned after the last read has succeeded.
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
    // Closing sets both handles to -1 but keeps the mode, headers and font index. Font 0 is
    // therefore still found in the index, and its -3 comes from the read, not -1 from the lookup.
    EXPECT_EQ(ReadIniFileFixedLen(&part), -3);
    EXPECT_EQ(ReadIniFont(0, &font), -3);
    EXPECT_EQ(ReadIniDevice(0, &device), -3);
    EXPECT_EQ(ReadIniOtherApp(0, &app), -3);
    EXPECT_EQ(CloseIniFile(), 0);
    EXPECT_EQ(IniLibrary.installation, 2) << "closing keeps the rest of the state";
    EXPECT_EQ(IniLibrary.fontCount, 4);
}

TEST_F(Reading, UserBlockComesBackInClearAndUninterpretedBytesSurvive) {
    Description d = testkit::ini::describe(Kind::Empty);
    d.reserved = 0xEE;
    d.control_z = 0x9A;
    // Key i holds -1000 - i. Uninterpreted starts at key 1, so its elements 0 and 25 are expected
    // to be -1001 and -1026.
    for (std::size_t i = 0; i < 28; ++i)
        d.speed_keys[i] = static_cast<std::int16_t>(-1000 - static_cast<int>(i));
    // The explicit length keeps the zero byte and the one after it, which a plain C string would
    // lose.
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
    // A byte XORed with itself is 0, so all 86 bytes of the block must come back as zeros.
    for (std::size_t i = 0; i < 86; ++i)
        bytes[testkit::ini::offset::user_info + i] =
            static_cast<char>(testkit::ini::user_info_mask());
    put_bytes("work/masked.ini", bytes);
    ASSERT_EQ(OpenOneIniFile("masked.ini"), 0);
    ASSERT_EQ(ReadIniFileFixedLen(&part), 0);
    const auto *clear = reinterpret_cast<const unsigned char *>(&part.UserInfo);
    EXPECT_EQ(std::count(clear, clear + 86, 0), 86);
}

// Files that lie about themselves: every read answers with a code.
struct ShortCase {
    // It also becomes the last part of the test's name, where gtest accepts letters, digits and
    // underscores but no spaces.
    const char *name;
    std::function<void(Description &)> change;
    int fixed;                             // ReadIniFileFixedLen
    // The length of each list also sets how many indexes are read, starting at 0, so a longer list
    // probes further into the file.
    std::vector<int> fonts, devices, apps; // each index's result
    // gtest finds this function through the type and prints the case by its name in place of its
    // raw bytes.
    friend void PrintTo(const ShortCase &x, std::ostream *os) { *os << x.name; }
};

// IniTest is already a gtest fixture, so the parameter is added through WithParamInterface, which
// does not bring in a second Test base.
class ShortFiles : public IniTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortFiles, EveryReadGivesItsCode) {
    Description d = testkit::ini::describe(Kind::SingleUser);
    // The unchanged file has 2 fonts, 2 devices and 1 application: 1330 + 148 + 92 + 142 = 1712
    // bytes. The lengths and codes of the cases below rest on these counts.
    d.fonts = fonts(2, 1);
    d.devices = {{"D0", "d0", 0}, {"D1", "d1", 1}};
    d.other_apps = {{"A0", "a0"}};
    // The change must come after the common contents are set, or they would overwrite it.
    GetParam().change(d);
    put("work/f.ini", d);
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

// With 3 fonts claimed, font 2 is read at 1478, where the devices lie, and devices start at 1552.
// Both devices still fit, but application 0 would run from 1644 to 1786, past the end at 1712.
// With 3 applications claimed, number 1 would start exactly at 1712.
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
                                  // Fonts start right after the fixed part whatever the counts
                                  // say, so they still read. Device 0 would lie at 1330 + 74 *
                                  // 32767 = 2426088, far past the end, yet well within a 32-bit
                                  // offset.
                                  d.claimed_fonts = 32767;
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

TEST_F(Reading, NegativeIndexesReadNothing) {
    put("work/f.ini", testkit::ini::describe(Kind::SingleUser));
    ASSERT_EQ(OpenOneIniFile("f.ini"), 0);
    BitFontRecord font;
    OutputDevRecord device;
    OtherAppRecord app;
    // RecordOffset refuses a negative number before any seek. Computed as it stands, font -1 would
    // lie at 1330 - 74 = 1256, inside the fixed part, and the read would succeed with the wrong
    // bytes.
    EXPECT_EQ(ReadIniFont(-1, &font), -3);
    EXPECT_EQ(ReadIniDevice(-1, &device), -3);
    EXPECT_EQ(ReadIniOtherApp(-1, &app), -3);
}

TEST_F(Reading, MergedCountsStayWithinTheirField) {
    Description user = user_file();
    // Two counts of 30000 make 60000, which a 16-bit field would show as -5536, so the sum is held
    // at 32767.
    user.claimed_devices = 30000;
    Description network = network_file();
    network.claimed_devices = 30000;
    network.claimed_other_apps = -32768;
    // Added to -32768 this gives -32773, below the field's range, so the result stays at -32768
    // and does not wrap to a positive count.
    user.claimed_other_apps = -5;
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    ASSERT_EQ(OpenIniFile(), 0);
    IniFixedPart m;
    ASSERT_EQ(ReadIniFileFixedLen(&m), 0);
    EXPECT_EQ(m.Header.nDevices, 32767);
    EXPECT_EQ(m.Header.nOtherApps, -32768);
}

} // namespace
