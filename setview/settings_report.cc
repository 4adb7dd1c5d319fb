// SPDX-License-Identifier: ISC
#include "settings_report.h"

#include "codepage_text.h"
#include "paged_printf.h"

#include <cstring>

namespace {

// A text field as printable text: the field up to its first zero byte, or
// the whole field when it holds none, in the terminal's characters.
struct FieldText {
    char text[129 * UTF8_BYTES_PER_CHARACTER + 1];
};

template <std::size_t N> FieldText Text(const char (&field)[N]) {
    static_assert(N * UTF8_BYTES_PER_CHARACTER < sizeof(FieldText::text));
    FieldText out = {};
    ShowableText(field, strnlen(field, N), out.text, sizeof out.text);
    return out;
}

// One-byte codes count as signed numbers: 0xC8 is -56.
std::int16_t Widened(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
}

// The entry of a name table, or the table's name for every other value.
template <std::size_t N>
const char *NameOf(int value, const char *const (&names)[N], const char *other) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : other;
}

const char *const INSTALL_TYPES[] = {"None", "Single-user", "LAN"};
const char *const INI_FILE_TYPES[] = {"EmptyINI", "UserINI", "NetINI"};
const char *const LAN_TYPES[] = {"NONE",
                                 "Novell Netware 286, v2.15",
                                 "Novell Netware 386, v3.0",
                                 "IBM PC LAN, v TBD",
                                 "3Com 3+ Share, v1.3",
                                 "3Com 3+ Open, v TBD",
                                 "Banyon, v TBD"};
const char *const LANGUAGES[] = {"American"};
const char *const NO_YES[] = {"No"}; // any other value is "Yes"
const char *const DECIMAL_SEPARATORS[] = {"comma", "period"};
const char *const THOUSANDS_SEPARATORS[] = {"period", "comma", "space", "none"};
const char *const NO_OR_YES[] = {"no", "yes"};
const char *const SYMBOL_PLACEMENTS[] = {"before", "after"};
const char *const STARTING_WINDOWS[] = {"Draw",
                                        "Present",
                                        "Numeric chart-graphic",
                                        "Numeric chart-data",
                                        "Word chart-data",
                                        "Org chart-data",
                                        "Word chart-template",
                                        "Numeric chart-import",
                                        "Word chart-graphic",
                                        "Org chart-graphic"};
const char *const INPUT_DEVICES[] = {"None", "Mouse", "Tablet (COM1)", "Tablet (COM2)"};

struct LanguageEntry {
    std::int16_t id;
    const char *name;
};

// Searched in this order.
const LanguageEntry LanguageTable[] = {{-1, "None"},
                                       {0, "American English"},
                                       {5, "British English"},
                                       {9, "Dutch"},
                                       {2, "French"},
                                       {7, "Danish"},
                                       {1, "German"},
                                       {4, "Italian"},
                                       {3, "Spanish"},
                                       {6, "Swedish"},
                                       {8, "Norwegian"},
                                       {10, "Continental Portuguese"},
                                       {11, "Brazilian Portuguese"}};

void ShowDictionary(const DictionaryInfo &dictionary) {
    const char *language = LanguageName(dictionary.Language);
    PagedPrintf("\n      File:           %s", Text(dictionary.File).text);
    PagedPrintf("\n      Language:       %d (%s)", dictionary.Language,
                language != nullptr ? language : "undefined");
}

} // namespace

const char *LanguageName(std::int16_t id) {
    for (const LanguageEntry &entry : LanguageTable)
        if (entry.id == id)
            return entry.name;
    return nullptr;
}

void ShowIniFixedPart(const IniFixedPart &fixed) {
    const IniFileHeader &header = fixed.Header;
    const MoneyInfoRecord &money = fixed.MoneyInfo;
    const DirInfoRecord &dirs = fixed.DirInfo;
    // ControlZ shows as a 16-bit hexadecimal number: 0x9A is ff9a.
    auto control_z = static_cast<unsigned>(static_cast<std::uint16_t>(Widened(fixed.ControlZ)));

    PagedPrintf("\n   FileStamp:         %s", Text(header.FileStamp).text);
    PagedPrintf("\n   InstallType:       %s",
                NameOf(Widened(header.InstallType), INSTALL_TYPES, "Unknown"));
    PagedPrintf("\n   INIFileType:       %s",
                NameOf(Widened(header.INIFileType), INI_FILE_TYPES, "Unknown"));
    PagedPrintf("\n   nFonts:            %d", header.nFonts);
    PagedPrintf("\n   nDevices:          %d", header.nDevices);
    PagedPrintf("\n   nOtherApps:        %d", header.nOtherApps);
    PagedPrintf("\n   LANType:           %s", NameOf(Widened(fixed.LANType), LAN_TYPES, "Unknown"));
    PagedPrintf("\n   DosVersion:        %d.%d", Widened(fixed.DosVersion.Major),
                Widened(fixed.DosVersion.Minor));
    PagedPrintf("\n   ControlZ:          %xx", control_z);
    PagedPrintf("\n   CodePage:          %d", fixed.CodePage);
    PagedPrintf("\n   Language:          ");
    PagedPrintf("%d (%s)", fixed.Language, NameOf(fixed.Language, LANGUAGES, "undefined"));
    PagedPrintf("\n   UseEMS:            %s", NameOf(fixed.UseEMS, NO_YES, "Yes"));
    PagedPrintf("\n   SpeedKeys (excerpt):       ");
    PagedPrintf("\n      NextPtSpeedKey: %d", fixed.SpeedKeys.NextPtSpeedKey);
    PagedPrintf("\n      TimingSpeedKey: %d", fixed.SpeedKeys.TimingSpeedKey);
    PagedPrintf("\n   MoneyInfo");
    PagedPrintf("\n      DecimalSeparator:    %s",
                NameOf(money.DecimalSeparator, DECIMAL_SEPARATORS, "unknown"));
    PagedPrintf("\n      ThousandsSeparator:  %s",
                NameOf(money.ThousandsSeparator, THOUSANDS_SEPARATORS, "unknown"));
    PagedPrintf("\n      LeadingZeroes:       %s",
                NameOf(money.LeadingZeroes, NO_OR_YES, "unknown"));
    PagedPrintf("\n      NegativeParenthesis: %s",
                NameOf(money.NegativeParenthesis, NO_OR_YES, "unknown"));
    PagedPrintf("\n      MonetarySymbol:      %s", Text(money.MonetarySymbol).text);
    PagedPrintf("\n      SymbolPlacement:     %s",
                NameOf(money.SymbolPlacement, SYMBOL_PLACEMENTS, "unknown"));
    PagedPrintf("\n      MoneyDecimalPlaces:  %d", money.MoneyDecimalPlaces);
    PagedPrintf("\n   DirInfo:       ");
    PagedPrintf("\n      Data:               %s", Text(dirs.Data).text);
    PagedPrintf("\n      Font[0]:            %s", Text(dirs.Font[0]).text);
    PagedPrintf("\n      Font[1]:            %s", Text(dirs.Font[1]).text);
    PagedPrintf("\n      Bitstream:          %s", Text(dirs.Bitstream).text);
    PagedPrintf("\n      Cache:              %s", Text(dirs.Cache).text);
    PagedPrintf("\n      Program:            %s", Text(dirs.Program).text);
    PagedPrintf("\n      Gallery:            %s", Text(dirs.Gallery).text);
    PagedPrintf("\n      SlideShow:          %s", Text(dirs.SlideShow).text);
    PagedPrintf("\n      StandardDictionary: %s", Text(dirs.StandardDictionary).text);
    PagedPrintf("\n      CustomDictionary:   %s", Text(dirs.CustomDictionary).text);
    PagedPrintf("\n      Mail:               %s", Text(dirs.Mail).text);
    PagedPrintf("\n      Samples:            %s", Text(dirs.Samples).text);
    PagedPrintf("\n      Layouts:            %s", Text(dirs.Layouts).text);
    PagedPrintf("\n      Palettes:           %s", Text(dirs.Palettes).text);
    PagedPrintf("\n      Access:             %s", Text(dirs.Access).text);
    PagedPrintf("\n   StandardDictionary:");
    ShowDictionary(fixed.StandardDictionary);
    PagedPrintf("\n   CustomDictionary:");
    ShowDictionary(fixed.CustomDictionary);
    PagedPrintf("\n   HintBox:           %s", NameOf(fixed.HintBox, NO_YES, "Yes"));
    PagedPrintf("\n   StartingWindow:    %d (%s)", Widened(fixed.StartingWindow),
                NameOf(Widened(fixed.StartingWindow), STARTING_WINDOWS, "Unknown"));
    PagedPrintf("\n   ScreenDriver:      %s", Text(fixed.ScreenDriver).text);
    PagedPrintf("\n   ScreenDriverName:  %s", Text(fixed.ScreenDriverName).text);
    PagedPrintf("\n   GINDriver:         %d (%s) [SETUPBR.EXE]", fixed.GINDriver,
                NameOf(fixed.GINDriver, INPUT_DEVICES, "Unknown"));
    PagedPrintf("\n   InputDeviceName:   %s", Text(fixed.InputDeviceName).text);
    PagedPrintf("\n   InputDeviceNumber: %d (%s) [BR.EXE]", fixed.InputDeviceNumber,
                NameOf(fixed.InputDeviceNumber, INPUT_DEVICES, "Unknown"));
}

void ShowIniUserInfo(const UserInfoRecord &user) {
    PagedPrintf("\n   UserInfo:          ");
    PagedPrintf("\n      UserName:           %s", Text(user.UserName).text);
    PagedPrintf("\n      CompanyName:        %s", Text(user.CompanyName).text);
}

void ShowIniFont(const BitFontRecord &font, std::int16_t number) {
    PagedPrintf("\n%2d BITFONT BitstreamID: %u", number, font.BitstreamID);
    PagedPrintf("\n           FontName:    %s", Text(font.FontName).text);
    PagedPrintf("\n           ShortName:   %s", Text(font.ShortName).text);
    PagedPrintf("\n           DirIdx:      %d", font.DirIdx);
}

void ShowIniDevice(const OutputDevRecord &device, std::int16_t number) {
    PagedPrintf("\n%2d OUTPUTDEV DeviceFileName: %s", number, Text(device.DeviceFileName).text);
    PagedPrintf("\n             DeviceName:     %s", Text(device.DeviceName).text);
    PagedPrintf("\n             MemoryNeeded:   %u", device.MemoryNeeded);
}

void ShowIniOtherApp(const OtherAppRecord &app, std::int16_t number) {
    PagedPrintf("\n%2d OTHERAPP  Name: %s", number, Text(app.Name).text);
    PagedPrintf("\n             Path: %s", Text(app.Path).text);
}
