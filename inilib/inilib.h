// SPDX-License-Identifier: ISC
// The configuration file library: the records of the product's binary .INI
// files, finding and opening the files of an installation, and reading and
// merging their settings and records.
//
// Every operation returns a signed 16-bit status: 0 for success or one of the
// negative codes below. The library never prints, never allocates and never
// throws; it keeps one program-wide state, which is its own: a program sees
// it only through these operations and GetIniOpenAttempts.
//
// This is what programs (setview, the fuzz targets) use; the library's
// modules and its tests also have ini_internal.h.
//
// The records are the byte images of the files: packed, little-endian, read
// from the file straight into the caller's record.
#pragma once

#include "dosenv_files.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the configuration records are little-endian byte images of the files");

// ---------------------------------------------------------------------------
// Records

// The 86-byte user block is stored XORed with this byte, every byte of it.
// Whatever writes configuration files must use the same value (the build
// setting BRTOOLS_USERINFO_MASK).
#ifndef BRTOOLS_USERINFO_MASK
#error "BRTOOLS_USERINFO_MASK must be defined by the build"
#endif
static_assert(BRTOOLS_USERINFO_MASK >= 0 && BRTOOLS_USERINFO_MASK <= 255,
              "BRTOOLS_USERINFO_MASK is one byte");
constexpr std::uint8_t USERINFO_MASK = BRTOOLS_USERINFO_MASK;

constexpr int INI_NAME_MAX = 65; // characters in a file name or directory
// Room for such a name and its terminator: 66 bytes where a character of a
// name is a byte (POSIX); on Windows, where it is a UTF-16 unit, room for 65
// of them in UTF-8 (dosenv_files.h).
constexpr int INI_NAME_SIZE = INI_NAME_MAX * static_cast<int>(DOSENV_NAME_CHARACTER_BYTES) + 1;
constexpr int INI_MAX_FONTS = 50; // fonts of one file, and of the merged font index
constexpr std::int32_t INI_FIXED_PART_SIZE = 1330;
constexpr std::int32_t INI_HEADER_SIZE = 56;
constexpr std::int32_t INI_FONT_SIZE = 74;
constexpr std::int32_t INI_DEVICE_SIZE = 46;
constexpr std::int32_t INI_OTHER_APP_SIZE = 142;

// Result codes.
constexpr std::int16_t INI_OK = 0;
constexpr std::int16_t INI_NOT_FOUND = -1;       // not found, or out of range
constexpr std::int16_t INI_NO_NETWORK_FILE = -2; // BRNET.INI cannot be opened
constexpr std::int16_t INI_READ_FAILED = -3;     // seek or exact read failed
constexpr std::int16_t INI_CANNOT_OPEN = -6;     // a named or found file cannot be opened
constexpr std::int16_t INI_WRONG_KIND = -7;      // InstallType/INIFileType pair mismatch
constexpr std::int16_t INI_CANNOT_MERGE = -8;    // the two font lists cannot be merged

// Which file or files the reading operations use.
enum IniReadMode : std::int16_t {
    Primary = 1, // everything from the primary file
    Network = 2, // everything from the network file
    Merged = 3,  // the network user's file merged with the network file
    OneFile = 4, // the one file named to OpenOneIniFile
};

// Header codes of the four kinds of file.
constexpr std::uint8_t INSTALL_NONE = 0, INSTALL_SINGLE_USER = 1, INSTALL_NETWORK = 2;
constexpr std::uint8_t INI_FILE_EMPTY = 0, INI_FILE_USER = 1, INI_FILE_NETWORK = 2;

#pragma pack(push, 1)

struct IniFileHeader {
    char FileStamp[47];
    std::uint8_t InstallType; // 0 none, 1 single-user, 2 network
    std::uint8_t INIFileType; // 0 empty, 1 user file, 2 network file
    std::uint8_t Reserved;    // not interpreted
    std::int16_t nFonts;
    std::int16_t nDevices;
    std::int16_t nOtherApps;
};

struct DosVersionRecord {
    std::uint8_t Major; // stored first
    std::uint8_t Minor;
};

// Only the first and the last speed key mean anything to this library.
struct SpeedKeysRecord {
    std::int16_t NextPtSpeedKey;
    std::int16_t Uninterpreted[26];
    std::int16_t TimingSpeedKey;
};

struct MoneyInfoRecord {
    std::int16_t DecimalSeparator;    // 0 comma, 1 period
    std::int16_t ThousandsSeparator;  // 0 period, 1 comma, 2 space, 3 none
    std::int16_t LeadingZeroes;       // 0 no, 1 yes
    std::int16_t NegativeParenthesis; // 0 no, 1 yes
    char MonetarySymbol[6];
    std::int16_t SymbolPlacement; // 0 before the amount, 1 after it
    std::int16_t MoneyDecimalPlaces;
};

struct DirInfoRecord {
    char Data[66];
    char Font[2][66];
    char Bitstream[66];
    char Cache[66];
    char Program[66];
    char Gallery[66];
    char SlideShow[66];
    char StandardDictionary[66];
    char CustomDictionary[66];
    char Mail[66];
    char Samples[66];
    char Layouts[66];
    char Palettes[66];
    char Access[66];
};

struct DictionaryInfo {
    char File[14];
    std::int16_t Language; // -1 none, 0 to 11 a language
};

struct UserInfoRecord {
    char UserName[30];
    char CompanyName[30];
    std::uint8_t Reserved[26]; // never interpreted or shown
};

struct IniFixedPart {
    IniFileHeader Header;
    std::uint8_t LANType;
    DosVersionRecord DosVersion;
    std::uint8_t ControlZ; // not interpreted
    std::int16_t CodePage;
    std::int16_t Language; // 0 American English
    std::int16_t UseEMS;   // 0 no, other yes
    SpeedKeysRecord SpeedKeys;
    MoneyInfoRecord MoneyInfo;
    DirInfoRecord DirInfo;
    DictionaryInfo StandardDictionary;
    DictionaryInfo CustomDictionary;
    std::int16_t HintBox;           // 0 no, other yes
    std::uint8_t StartingWindow;    // 0 to 9
    UserInfoRecord UserInfo;        // in the file: every byte XORed with USERINFO_MASK
    char ScreenDriver[13];          // file name
    char ScreenDriverName[32];      // descriptive name
    std::int16_t GINDriver;         // 0 none, 1 mouse, 2 tablet COM1, 3 tablet COM2
    char InputDeviceName[30];       // descriptive name
    std::int16_t InputDeviceNumber; // coded like GINDriver
};

struct BitFontRecord {
    std::uint16_t BitstreamID; // fonts of two files are matched by it
    char FontName[60];
    char ShortName[10];
    std::int16_t DirIdx; // 1: the merge always takes the font from the user's file
};

struct OutputDevRecord {
    char DeviceFileName[13];
    char DeviceName[31];
    std::uint16_t MemoryNeeded;
};

struct OtherAppRecord {
    char Name[13];
    char Path[129];
};

#pragma pack(pop)

// The records are byte images: every size and offset is that of the file.
static_assert(sizeof(IniFileHeader) == 56);
static_assert(offsetof(IniFileHeader, FileStamp) == 0);
static_assert(offsetof(IniFileHeader, InstallType) == 47);
static_assert(offsetof(IniFileHeader, INIFileType) == 48);
static_assert(offsetof(IniFileHeader, Reserved) == 49);
static_assert(offsetof(IniFileHeader, nFonts) == 50);
static_assert(offsetof(IniFileHeader, nDevices) == 52);
static_assert(offsetof(IniFileHeader, nOtherApps) == 54);

static_assert(sizeof(DosVersionRecord) == 2);
static_assert(sizeof(SpeedKeysRecord) == 56);
static_assert(offsetof(SpeedKeysRecord, TimingSpeedKey) == 54);

static_assert(sizeof(MoneyInfoRecord) == 18);
static_assert(offsetof(MoneyInfoRecord, DecimalSeparator) == 0);
static_assert(offsetof(MoneyInfoRecord, ThousandsSeparator) == 2);
static_assert(offsetof(MoneyInfoRecord, LeadingZeroes) == 4);
static_assert(offsetof(MoneyInfoRecord, NegativeParenthesis) == 6);
static_assert(offsetof(MoneyInfoRecord, MonetarySymbol) == 8);
static_assert(offsetof(MoneyInfoRecord, SymbolPlacement) == 14);
static_assert(offsetof(MoneyInfoRecord, MoneyDecimalPlaces) == 16);

static_assert(sizeof(DirInfoRecord) == 15 * 66);
static_assert(offsetof(DirInfoRecord, Data) == 0 * 66);
static_assert(offsetof(DirInfoRecord, Font) == 1 * 66);
static_assert(offsetof(DirInfoRecord, Bitstream) == 3 * 66);
static_assert(offsetof(DirInfoRecord, Cache) == 4 * 66);
static_assert(offsetof(DirInfoRecord, Program) == 5 * 66);
static_assert(offsetof(DirInfoRecord, Gallery) == 6 * 66);
static_assert(offsetof(DirInfoRecord, SlideShow) == 7 * 66);
static_assert(offsetof(DirInfoRecord, StandardDictionary) == 8 * 66);
static_assert(offsetof(DirInfoRecord, CustomDictionary) == 9 * 66);
static_assert(offsetof(DirInfoRecord, Mail) == 10 * 66);
static_assert(offsetof(DirInfoRecord, Samples) == 11 * 66);
static_assert(offsetof(DirInfoRecord, Layouts) == 12 * 66);
static_assert(offsetof(DirInfoRecord, Palettes) == 13 * 66);
static_assert(offsetof(DirInfoRecord, Access) == 14 * 66);

static_assert(sizeof(DictionaryInfo) == 16);
static_assert(offsetof(DictionaryInfo, File) == 0);
static_assert(offsetof(DictionaryInfo, Language) == 14);

static_assert(sizeof(UserInfoRecord) == 86);
static_assert(offsetof(UserInfoRecord, UserName) == 0);
static_assert(offsetof(UserInfoRecord, CompanyName) == 30);
static_assert(offsetof(UserInfoRecord, Reserved) == 60);

static_assert(sizeof(IniFixedPart) == INI_FIXED_PART_SIZE);
static_assert(offsetof(IniFixedPart, Header) == 0);
static_assert(offsetof(IniFixedPart, LANType) == 56);
static_assert(offsetof(IniFixedPart, DosVersion) == 57);
static_assert(offsetof(IniFixedPart, ControlZ) == 59);
static_assert(offsetof(IniFixedPart, CodePage) == 60);
static_assert(offsetof(IniFixedPart, Language) == 62);
static_assert(offsetof(IniFixedPart, UseEMS) == 64);
static_assert(offsetof(IniFixedPart, SpeedKeys) == 66);
static_assert(offsetof(IniFixedPart, SpeedKeys) + offsetof(SpeedKeysRecord, TimingSpeedKey) == 120);
static_assert(offsetof(IniFixedPart, MoneyInfo) == 122);
static_assert(offsetof(IniFixedPart, DirInfo) == 140);
static_assert(offsetof(IniFixedPart, StandardDictionary) == 1130);
static_assert(offsetof(IniFixedPart, CustomDictionary) == 1146);
static_assert(offsetof(IniFixedPart, HintBox) == 1162);
static_assert(offsetof(IniFixedPart, StartingWindow) == 1164);
static_assert(offsetof(IniFixedPart, UserInfo) == 1165);
static_assert(offsetof(IniFixedPart, ScreenDriver) == 1251);
static_assert(offsetof(IniFixedPart, ScreenDriverName) == 1264);
static_assert(offsetof(IniFixedPart, GINDriver) == 1296);
static_assert(offsetof(IniFixedPart, InputDeviceName) == 1298);
static_assert(offsetof(IniFixedPart, InputDeviceNumber) == 1328);

static_assert(sizeof(BitFontRecord) == INI_FONT_SIZE);
static_assert(offsetof(BitFontRecord, BitstreamID) == 0);
static_assert(offsetof(BitFontRecord, FontName) == 2);
static_assert(offsetof(BitFontRecord, ShortName) == 62);
static_assert(offsetof(BitFontRecord, DirIdx) == 72);

static_assert(sizeof(OutputDevRecord) == INI_DEVICE_SIZE);
static_assert(offsetof(OutputDevRecord, DeviceFileName) == 0);
static_assert(offsetof(OutputDevRecord, DeviceName) == 13);
static_assert(offsetof(OutputDevRecord, MemoryNeeded) == 44);

static_assert(sizeof(OtherAppRecord) == INI_OTHER_APP_SIZE);
static_assert(offsetof(OtherAppRecord, Name) == 0);
static_assert(offsetof(OtherAppRecord, Path) == 13);

// ---------------------------------------------------------------------------
// Operations for programs

// The directory part of a path: its full path (at most 64 characters) cut
// after the last "/" or "\" (kept); the path itself when no full path can be
// formed; empty when it holds no separator. 0, or -1 (destination empty) for
// a path longer than 65 characters.
std::int16_t ExtractPath(char (&dest)[INI_NAME_SIZE], const char *path);

// The directory in which BRNET.INI, BRSINGLE.INI and BREMPTY.INI are looked
// for. The library keeps the pointer: the text must stay while files are
// opened. Without one, files are looked for in the current directory.
void SetIniDirectory(const char *directory);

// Sets the read mode (1 to 4) and returns it.
std::int16_t SetIniMode(std::int16_t mode);

// Whether BRNET.INI or BRSINGLE.INI is in the directory, found as the
// finders find them (whatever the case of the name, a regular file). A name
// that would not fit 65 characters is not there.
bool IniInstallationIn(const char *directory);

// Opens a network installation (BRNET.INI with the user's BRUSER.INI) or
// else the single-user BRSINGLE.INI. 0, or the code of the single-user
// attempt: -1, -3, -6, -7. What each finder tried: GetIniOpenAttempts.
std::int16_t OpenIniFile();

// Opens one named file of any kind and sets the mode to OneFile. 0, -6 (not
// openable, the reason in GetIniOpenAttempts().oneFileError) or -3 (header
// unreadable; the file stays open until CloseIniFile).
std::int16_t OpenOneIniFile(const char *name);

// The fixed part by the mode: merged for a network installation in mode 3;
// UserInfo comes back in clear. 0 or -3 (the destination is then untouched).
std::int16_t ReadIniFileFixedLen(IniFixedPart *dest);

// Font, device and other-application records by index (from 0). 0, -3 (the
// file is not open or ends before the record), and for fonts in mode 3 of a
// network installation -1 (index outside the merged font index).
std::int16_t ReadIniFont(std::int16_t index, BitFontRecord *dest);
std::int16_t ReadIniDevice(std::int16_t index, OutputDevRecord *dest);
std::int16_t ReadIniOtherApp(std::int16_t index, OtherAppRecord *dest);

// Closes whatever is open; always 0.
std::int16_t CloseIniFile();

// ---------------------------------------------------------------------------
// What the last open tried

// What one finder tried in the last open, so that a caller can say why the
// open failed. The library itself never prints it.
constexpr std::int16_t INI_NOT_TRIED = 1;
constexpr std::size_t INI_LONG_NAME_SIZE = 4096; // a name past 65 characters, kept to be told
struct IniAttempt {
    std::int16_t result = INI_NOT_TRIED; // 0 or the code of the find and reopen
    int error = 0;                       // why the file could not be opened, or 0 (see below)
    char name[INI_NAME_SIZE]{};          // the name tried or found; empty when none could be formed
    // A name that the finder passed over because it would pass 65
    // characters, as it would have been formed, and its length: the one it
    // needed (BRNET.INI or BRSINGLE.INI in the directory), or, for the
    // user's file, the first candidate of the search that names a file.
    // Length 0 when there was none.
    std::size_t longNameLength = 0;
    char longName[INI_LONG_NAME_SIZE]{};
};

// The files that the last OpenIniFile looked for and why each was not
// taken, and why the last OpenOneIniFile could not open its file. A reason
// is an errno value, or DOSENV_NOT_A_FILE (dosenv_reason.h) for a device or
// a pipe.
struct IniOpenAttempts {
    const char *directory;     // where BRNET.INI and BRSINGLE.INI were looked for (SetIniDirectory)
    std::uint8_t installation; // what OpenIniFile opened: INSTALL_NONE, _SINGLE_USER or _NETWORK
    IniAttempt network;        // BRNET.INI
    IniAttempt user;           // BRUSER.INI
    IniAttempt single;         // BRSINGLE.INI
    int oneFileError;          // why OpenOneIniFile could not open its file, or 0
};

IniOpenAttempts GetIniOpenAttempts();
