// SPDX-License-Identifier: ISC
#include "json_report.h"

#include "codepage_text.h"
#include "json_writer.h"
#include "value_names.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the events of one installation walk into a JSON document. JsonBeginDocument resets the
// state and opens the root object, then the callbacks in JSON_DOCUMENT add members as the walk
// calls them. Failures arrive while other members are being written, so they are kept in memory
// until the end. JsonBeginErrors opens the "errors" array, JsonUnknownArgument may add to it, and
// JsonEndDocument appends the kept failures and closes what is still open. The calls must come in
// that order, because each relies on the nesting the earlier ones left.
constexpr std::int16_t FALLBACK_CODE_PAGE = 437;

struct KeptFailure {
    IniCall call;
    std::int16_t index; // NO_INDEX for a call without one
    std::int16_t result;
};

KeptFailure Failures[JSON_FAILURES_MAX]; // the run's failing calls, in order
std::int32_t FailureCount = 0;
// Borrowed, not copied: the path must stay valid until JsonEndDocument has written it.
const char *FailedPath = nullptr;               // what ExtractPath was given, when it failed
std::int16_t TextCodePage = FALLBACK_CODE_PAGE; // what the texts are converted from
bool UserInfoWanted = false;                    // the document has "userInfo"

const char *CallName(IniCall call) {
    switch (call) {
    case IniCall::ExtractPath:
        return "ExtractPath";
    case IniCall::OpenIniFile:
        return "OpenIniFile";
    case IniCall::OpenOneIniFile:
        return "OpenOneIniFile";
    case IniCall::ReadIniFileFixedLen:
        return "ReadIniFileFixedLen";
    case IniCall::ReadIniFont:
        return "ReadIniFont";
    case IniCall::ReadIniDevice:
        return "ReadIniDevice";
    case IniCall::ReadIniOtherApp:
        return "ReadIniOtherApp";
    case IniCall::CloseIniFile:
        return "CloseIniFile";
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return "";
}

// The key of a member that stands beside another: FIELD_name, FIELD_hex.
struct SiblingKey {
    // Key, suffix and terminator must fit, or snprintf cuts the key short. The longest built here,
    // "NegativeParenthesis_name", takes 24 characters and its zero.
    char text[48];
};

// Returned by value, so that the caller's temporary, and with it .text, lives until the end of the
// call it is passed to.
SiblingKey Sibling(const char *key, const char *suffix) {
    SiblingKey sibling;
    std::snprintf(sibling.text, sizeof sibling.text, "%s%s", key, suffix);
    return sibling;
}

// Drops JsonString's result, so a text that may hold other bytes belongs in Text or SystemText,
// which write the bytes beside it.
void AsciiString(const char *key, const char *text) {
    JsonString(key, text, std::strlen(text));
}

// A coded value: its number, and the report's name for it.
void Coded(const char *key, int value, const char *name) {
    // The number always goes out, so a reader need not depend on the name: a Language of 3 gives
    // "Language": 3, followed by "Language_name".
    JsonNumber(key, value);
    AsciiString(Sibling(key, "_name").text, name);
}

// A text field up to its first zero byte, or its whole width when it holds
// none, converted from the file's code page; its bytes beside it when the
// conversion could not keep them all.
template <std::size_t N> void Text(const char *key, const char (&field)[N]) {
    // A field that fills its whole width has no terminator; strnlen stops at N and so never reads
    // into the next field.
    std::size_t length = strnlen(field, N);
    // Sized for the widest conversion and its zero: a field of 10 bytes gets 10 * 16 + 1 = 161.
    char utf8[N * UTF8_BYTES_PER_BYTE_MAX + 1];
    bool undefined = false;
    long converted = CodePageTextToUtf8(TextCodePage, field, length, utf8, sizeof utf8, &undefined);
    if (converted < 0) {
        // Cannot happen with room for the widest result; the bytes still go out.
        converted = 0;
        undefined = true;
    }
    if (JsonString(key, utf8, static_cast<std::size_t>(converted)))
        undefined = true;
    // The original field bytes are written here, not the converted ones. In code page 857 the
    // bytes 41 D5 convert to "A" and U+FFFD, and only the hex member still tells that the second
    // byte was D5.
    if (undefined)
        JsonHexString(Sibling(key, "_hex").text, field, length);
}

// A text from the system (an argument, a path): UTF-8 as it is, with its
// bytes beside it when some of them are not UTF-8.
void SystemText(const char *key, const char *text) {
    std::size_t length = std::strlen(text);
    if (JsonString(key, text, length))
        JsonHexString(Sibling(key, "_hex").text, text, length);
}

void Header(const IniFileHeader &header) {
    JsonOpenObject("header");
    Text("FileStamp", header.FileStamp);
    Coded("InstallType", Widened(header.InstallType), InstallTypeName(Widened(header.InstallType)));
    Coded("INIFileType", Widened(header.INIFileType), IniFileTypeName(Widened(header.INIFileType)));
    JsonNumber("nFonts", header.nFonts);
    JsonNumber("nDevices", header.nDevices);
    JsonNumber("nOtherApps", header.nOtherApps);
    JsonCloseObject();
}

void SpeedKeys(const SpeedKeysRecord &keys) {
    JsonOpenObject("SpeedKeys");
    JsonNumber("NextPtSpeedKey", keys.NextPtSpeedKey);
    JsonOpenArray("Uninterpreted");
    // Array elements have no key, hence the nullptr.
    for (std::int16_t key : keys.Uninterpreted)
        JsonNumber(nullptr, key);
    JsonCloseArray();
    JsonNumber("TimingSpeedKey", keys.TimingSpeedKey);
    JsonCloseObject();
}

void MoneyInfo(const MoneyInfoRecord &money) {
    JsonOpenObject("MoneyInfo");
    Coded("DecimalSeparator", money.DecimalSeparator, DecimalSeparatorName(money.DecimalSeparator));
    Coded("ThousandsSeparator", money.ThousandsSeparator,
          ThousandsSeparatorName(money.ThousandsSeparator));
    Coded("LeadingZeroes", money.LeadingZeroes, NoOrYesName(money.LeadingZeroes));
    Coded("NegativeParenthesis", money.NegativeParenthesis, NoOrYesName(money.NegativeParenthesis));
    Text("MonetarySymbol", money.MonetarySymbol);
    Coded("SymbolPlacement", money.SymbolPlacement, SymbolPlacementName(money.SymbolPlacement));
    JsonNumber("MoneyDecimalPlaces", money.MoneyDecimalPlaces);
    JsonCloseObject();
}

void DirInfo(const DirInfoRecord &dirs) {
    JsonOpenObject("DirInfo");
    Text("Data", dirs.Data);
    // The brackets are part of the key: the two font directories are plain members of DirInfo, not
    // an array.
    Text("Font[0]", dirs.Font[0]);
    Text("Font[1]", dirs.Font[1]);
    Text("Bitstream", dirs.Bitstream);
    Text("Cache", dirs.Cache);
    Text("Program", dirs.Program);
    Text("Gallery", dirs.Gallery);
    Text("SlideShow", dirs.SlideShow);
    Text("StandardDictionary", dirs.StandardDictionary);
    Text("CustomDictionary", dirs.CustomDictionary);
    Text("Mail", dirs.Mail);
    Text("Samples", dirs.Samples);
    Text("Layouts", dirs.Layouts);
    Text("Palettes", dirs.Palettes);
    Text("Access", dirs.Access);
    JsonCloseObject();
}

// The key is a parameter because both dictionaries share this shape. DirInfo has members of the
// same names, but inside its own object, so they do not clash with these.
void Dictionary(const char *key, const DictionaryInfo &dictionary) {
    JsonOpenObject(key);
    Text("File", dictionary.File);
    Coded("Language", dictionary.Language, DictionaryLanguageName(dictionary.Language));
    JsonCloseObject();
}

void Settings(const IniFixedPart &fixed) {
    JsonOpenObject("settings");
    Coded("LANType", Widened(fixed.LANType), LanTypeName(Widened(fixed.LANType)));
    JsonOpenObject("DosVersion");
    JsonNumber("Major", Widened(fixed.DosVersion.Major));
    JsonNumber("Minor", Widened(fixed.DosVersion.Minor));
    JsonCloseObject();
    JsonNumber("ControlZ", Widened(fixed.ControlZ));
    JsonNumber("CodePage", fixed.CodePage);
    Coded("Language", fixed.Language, ProductLanguageName(fixed.Language));
    Coded("UseEMS", fixed.UseEMS, NoYesName(fixed.UseEMS));
    SpeedKeys(fixed.SpeedKeys);
    MoneyInfo(fixed.MoneyInfo);
    DirInfo(fixed.DirInfo);
    Dictionary("StandardDictionary", fixed.StandardDictionary);
    Dictionary("CustomDictionary", fixed.CustomDictionary);
    Coded("HintBox", fixed.HintBox, NoYesName(fixed.HintBox));
    Coded("StartingWindow", Widened(fixed.StartingWindow),
          StartingWindowName(Widened(fixed.StartingWindow)));
    Text("ScreenDriver", fixed.ScreenDriver);
    Text("ScreenDriverName", fixed.ScreenDriverName);
    Coded("GINDriver", fixed.GINDriver, InputDeviceKindName(fixed.GINDriver));
    Text("InputDeviceName", fixed.InputDeviceName);
    Coded("InputDeviceNumber", fixed.InputDeviceNumber,
          InputDeviceKindName(fixed.InputDeviceNumber));
    JsonCloseObject();
}

// Also serves as the walk's readFailed event. Once JSON_FAILURES_MAX failures are kept, further
// ones are dropped and the count stays put, so the loop in JsonEndDocument never runs past the
// array.
void KeepFailure(IniCall call, std::int16_t index, std::int16_t result) {
    if (FailureCount < JSON_FAILURES_MAX)
        Failures[FailureCount++] = {call, index, result};
}

// Comes before the user section and the lists, which matters because it settles the code page that
// their texts are converted from. Without a fixed part both members are still written, as null.
void FixedPart(const IniFixedPart &fixed, bool read) {
    if (!read) {
        TextCodePage = FALLBACK_CODE_PAGE;
        JsonNull("header");
        JsonNull("settings");
        return;
    }
    // The records that follow are in the fixed part's code page too.
    TextCodePage = fixed.CodePage;
    // TextCodePage has to be set by now, since FileStamp already goes through Text.
    Header(fixed.Header);
    Settings(fixed);
}

// Called only when the user section was asked for, so a null here means it could not be read,
// while a missing member means it was not wanted.
void UserInfo(const UserInfoRecord &user, bool read) {
    if (!read) {
        JsonNull("userInfo");
        return;
    }
    JsonOpenObject("userInfo");
    Text("UserName", user.UserName);
    Text("CompanyName", user.CompanyName);
    JsonCloseObject();
}

void BeginList(RecordList list) {
    switch (list) {
    case RecordList::Fonts:
        JsonOpenArray("fonts");
        break;
    case RecordList::Devices:
        JsonOpenArray("devices");
        break;
    case RecordList::OtherApps:
        JsonOpenArray("otherApps");
        break;
    }
}

// Needs no list: the innermost open array is the one to close.
void EndList(RecordList) {
    JsonCloseArray();
}

// A failed read leaves null in the record's place, so positions in the array match the indexes in
// "errors". If font 1 of 3 fails, the array holds an object, null and an object, and the kept
// failure has index 1.
void Font(const BitFontRecord *font, std::int16_t) {
    if (font == nullptr) {
        JsonNull(nullptr);
        return;
    }
    JsonOpenObject(nullptr);
    JsonNumber("BitstreamID", font->BitstreamID);
    Text("FontName", font->FontName);
    Text("ShortName", font->ShortName);
    JsonNumber("DirIdx", font->DirIdx);
    JsonCloseObject();
}

// Keeps a failed record's place with null, as Font does.
void Device(const OutputDevRecord *device, std::int16_t) {
    if (device == nullptr) {
        JsonNull(nullptr);
        return;
    }
    JsonOpenObject(nullptr);
    Text("DeviceFileName", device->DeviceFileName);
    Text("DeviceName", device->DeviceName);
    JsonNumber("MemoryNeeded", device->MemoryNeeded);
    JsonCloseObject();
}

// Here too null stands for a failed read, so that later entries keep their index.
void OtherApp(const OtherAppRecord *app, std::int16_t) {
    if (app == nullptr) {
        JsonNull(nullptr);
        return;
    }
    JsonOpenObject(nullptr);
    Text("Name", app->Name);
    Text("Path", app->Path);
    JsonCloseObject();
}

// After a failure that stops the walk: the document keeps its shape, with
// nothing in it.
void NothingRead() {
    // Only gives the two calls something to refer to; with read false they use none of its values.
    static const IniFixedPart none{};
    FixedPart(none, false);
    if (UserInfoWanted)
        UserInfo(none.UserInfo, false);
    // The same order in which a completed walk delivers its lists.
    const RecordList lists[] = {RecordList::Fonts, RecordList::Devices, RecordList::OtherApps};
    for (RecordList list : lists) {
        BeginList(list);
        EndList(list);
    }
}

void ExtractPathFailed(const char *programPath, std::int16_t result) {
    FailedPath = programPath;
    KeepFailure(IniCall::ExtractPath, NO_INDEX, result);
    NothingRead();
}

// The call is passed on as given, because it tells whether the installation or a single named file
// failed to open.
void OpenFailed(IniCall call, std::int16_t result) {
    KeepFailure(call, NO_INDEX, result);
    NothingRead();
}

// The walk reports each close, successful ones included, so INI_OK must be filtered out here.
void Closed(std::int16_t result) {
    if (result != INI_OK)
        KeepFailure(IniCall::CloseIniFile, NO_INDEX, result);
}

} // namespace

// WalkWriter's members in their order.
const WalkWriter JSON_DOCUMENT = {ExtractPathFailed, OpenFailed, KeepFailure, FixedPart,
                                  UserInfo,          BeginList,  Font,        Device,
                                  OtherApp,          EndList,    Closed};

// Clears what an earlier document left behind, so its failures cannot show up in this one. The
// root object stays open until JsonEndDocument.
void JsonBeginDocument(std::FILE *out, bool userInfoWanted) {
    FailureCount = 0;
    FailedPath = nullptr;
    TextCodePage = FALLBACK_CODE_PAGE;
    UserInfoWanted = userInfoWanted;
    JsonWriterStart(out);
    JsonOpenObject(nullptr);
}

// Call it after the walk's last event: "errors" is a member of the root, so the lists must be
// closed first. The array is left open.
void JsonBeginErrors() {
    JsonOpenArray("errors");
}

// Written at once rather than kept, so unknown arguments come before the walk's failures in
// "errors". It needs the array that JsonBeginErrors opened.
void JsonUnknownArgument(const char *argument) {
    JsonOpenObject(nullptr);
    AsciiString("call", "ParseArgs");
    SystemText("argument", argument);
    JsonCloseObject();
}

// Needs JsonBeginErrors to have been called, even when nothing failed, because it closes that
// array and then the root. The result is what JsonWriterFinish reports.
bool JsonEndDocument() {
    for (std::int32_t i = 0; i < FailureCount; ++i) {
        const KeptFailure &failure = Failures[i];
        JsonOpenObject(nullptr);
        AsciiString("call", CallName(failure.call));
        if (failure.call == IniCall::ExtractPath && FailedPath != nullptr)
            SystemText("path", FailedPath);
        // Only the record reads have an index: a failed read of device 2 gets "index": 2, while a
        // failed open has just its call and result.
        if (failure.index != NO_INDEX)
            JsonNumber("index", failure.index);
        JsonNumber("result", failure.result);
        JsonCloseObject();
    }
    JsonCloseArray();
    JsonCloseObject();
    return JsonWriterFinish();
}
