// SPDX-License-Identifier: ISC
#include "settings_report.h"

#include "codepage_text.h"
#include "paged_printf.h"
#include "value_names.h"

#include <cstring>

namespace {

// A text field as printable text: the field up to its first zero byte, or
// the whole field when it holds none, in the terminal's characters.
struct FieldText {
    // Room for a field of 129 bytes at the largest expansion of each, and one byte more for the
    // terminating zero.
    char text[129 * UTF8_BYTES_PER_CHARACTER + 1];
};

// The width N comes from the array's own type, so a caller cannot give a wrong one. The result is
// returned by value: the pointer .text lasts until the end of the PagedPrintf call it is written
// in and must not be kept beyond it.
template <std::size_t N> FieldText Text(const char (&field)[N]) {
    // The strict comparison keeps the terminator's byte: a 129-byte field just fits, and a
    // 130-byte one stops the build until the buffer grows.
    static_assert(N * UTF8_BYTES_PER_CHARACTER < sizeof(FieldText::text));
    FieldText out = {};
    // strnlen stops at the field's width, so a field filled to its last byte is not read into its
    // neighbour.
    ShowableText(field, strnlen(field, N), out.text, sizeof out.text);
    return out;
}

// Two messages, which the caller precedes with the dictionary's heading; the two calls make four
// of the fixed part's 53.
void ShowDictionary(const DictionaryInfo &dictionary) {
    PagedPrintf("\n      File:           %s", Text(dictionary.File).text);
    PagedPrintf("\n      Language:       %d (%s)", dictionary.Language,
                DictionaryLanguageName(dictionary.Language));
}

} // namespace

// The calls are counted as well as printed: in a run with no earlier message the 24th,
// MoneyDecimalPlaces, and the 48th, StartingWindow, come after a wait. Joining or splitting calls
// moves those waits and makes the count of 53 in the header wrong.
void ShowIniFixedPart(const IniFixedPart &fixed) {
    const IniFileHeader &header = fixed.Header;
    const MoneyInfoRecord &money = fixed.MoneyInfo;
    const DirInfoRecord &dirs = fixed.DirInfo;
    // ControlZ shows as a 16-bit hexadecimal number: 0x9A is ff9a.
    auto control_z = static_cast<unsigned>(static_cast<std::uint16_t>(Widened(fixed.ControlZ)));

    PagedPrintf("\n   FileStamp:         %s", Text(header.FileStamp).text);
    PagedPrintf("\n   InstallType:       %s", InstallTypeName(Widened(header.InstallType)));
    PagedPrintf("\n   INIFileType:       %s", IniFileTypeName(Widened(header.INIFileType)));
    PagedPrintf("\n   nFonts:            %d", header.nFonts);
    PagedPrintf("\n   nDevices:          %d", header.nDevices);
    PagedPrintf("\n   nOtherApps:        %d", header.nOtherApps);
    PagedPrintf("\n   LANType:           %s", LanTypeName(Widened(fixed.LANType)));
    // Both bytes are shown with their sign, so a major version of 0xC8 prints as -56. The minor
    // number is not padded: 5 and 0 give 5.0.
    PagedPrintf("\n   DosVersion:        %d.%d", Widened(fixed.DosVersion.Major),
                Widened(fixed.DosVersion.Minor));
    // Only the first x belongs to the conversion; the second is printed as a suffix, so 0x1A reads
    // 1ax.
    PagedPrintf("\n   ControlZ:          %xx", control_z);
    PagedPrintf("\n   CodePage:          %d", fixed.CodePage);
    PagedPrintf("\n   Language:          ");
    // This message has no newline of its own and completes the label's line, which is why 53
    // messages make 52 lines. It still counts as one towards the page.
    PagedPrintf("%d (%s)", fixed.Language, ProductLanguageName(fixed.Language));
    PagedPrintf("\n   UseEMS:            %s", NoYesName(fixed.UseEMS));
    PagedPrintf("\n   SpeedKeys (excerpt):       ");
    PagedPrintf("\n      NextPtSpeedKey: %d", fixed.SpeedKeys.NextPtSpeedKey);
    PagedPrintf("\n      TimingSpeedKey: %d", fixed.SpeedKeys.TimingSpeedKey);
    PagedPrintf("\n   MoneyInfo");
    PagedPrintf("\n      DecimalSeparator:    %s", DecimalSeparatorName(money.DecimalSeparator));
    PagedPrintf("\n      ThousandsSeparator:  %s",
                ThousandsSeparatorName(money.ThousandsSeparator));
    PagedPrintf("\n      LeadingZeroes:       %s", NoOrYesName(money.LeadingZeroes));
    PagedPrintf("\n      NegativeParenthesis: %s", NoOrYesName(money.NegativeParenthesis));
    PagedPrintf("\n      MonetarySymbol:      %s", Text(money.MonetarySymbol).text);
    PagedPrintf("\n      SymbolPlacement:     %s", SymbolPlacementName(money.SymbolPlacement));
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
    PagedPrintf("\n   HintBox:           %s", NoYesName(fixed.HintBox));
    // Widened with its sign, the byte 0xFF prints as -1 and not 255.
    PagedPrintf("\n   StartingWindow:    %d (%s)", Widened(fixed.StartingWindow),
                StartingWindowName(Widened(fixed.StartingWindow)));
    PagedPrintf("\n   ScreenDriver:      %s", Text(fixed.ScreenDriver).text);
    PagedPrintf("\n   ScreenDriverName:  %s", Text(fixed.ScreenDriverName).text);
    PagedPrintf("\n   GINDriver:         %d (%s) [SETUPBR.EXE]", fixed.GINDriver,
                InputDeviceKindName(fixed.GINDriver));
    PagedPrintf("\n   InputDeviceName:   %s", Text(fixed.InputDeviceName).text);
    // The same name table serves GINDriver and this number, so the two can be compared directly in
    // the report.
    PagedPrintf("\n   InputDeviceNumber: %d (%s) [BR.EXE]", fixed.InputDeviceNumber,
                InputDeviceKindName(fixed.InputDeviceNumber));
}

// The heading's trailing spaces are part of the text that the command-line test searches for to
// tell whether this section was shown.
void ShowIniUserInfo(const UserInfoRecord &user) {
    PagedPrintf("\n   UserInfo:          ");
    PagedPrintf("\n      UserName:           %s", Text(user.UserName).text);
    PagedPrintf("\n      CompanyName:        %s", Text(user.CompanyName).text);
}

// The number is padded to two columns, so 1 prints as " 1", while 100 takes three and shifts its
// line. BitstreamID is unsigned: 65535 must not show as -1.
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

// Path may fill 129 bytes, exactly the widest field that Text accepts.
void ShowIniOtherApp(const OtherAppRecord &app, std::int16_t number) {
    PagedPrintf("\n%2d OTHERAPP  Name: %s", number, Text(app.Name).text);
    PagedPrintf("\n             Path: %s", Text(app.Path).text);
}
