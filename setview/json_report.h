// SPDX-License-Identifier: ISC
// setview's settings as one JSON document, in place of the paged report:
// the same records in the same order. Every numeric field appears as its
// number (one-byte fields widened with their sign, as the report shows
// them), and a coded one also with the report's name for it in FIELD_name.
// Texts are in UTF-8, converted from the file's CodePage; a text with a
// byte that the code page leaves undefined shows it as U+FFFD and carries
// its raw bytes in hexadecimal in FIELD_hex. Every failing call goes into
// "errors" at the end. Records are only read; nothing here allocates,
// pages or waits.
//
// A run calls, in this order: JsonBeginDocument; JsonFixedPart; JsonUserInfo
// when the user section is wanted; for each of the three lists
// JsonBeginRecords, one JsonFont, JsonDevice or JsonOtherApp per index and
// JsonEndRecords; then JsonBeginErrors, JsonUnknownArgument for every such
// argument, and JsonEndDocument. Failures are kept, with JsonFailure, as
// the calls fail.
#pragma once

#include "inilib.h"

#include <cstdint>
#include <cstdio>

// The calls whose failures the document lists.
enum class IniCall : std::uint8_t {
    ExtractPath,
    OpenIniFile,
    OpenOneIniFile,
    ReadIniFileFixedLen,
    ReadIniFont,
    ReadIniDevice,
    ReadIniOtherApp,
    CloseIniFile,
};

enum class RecordList : std::uint8_t { Fonts, Devices, OtherApps };

constexpr std::int16_t NO_INDEX = -1; // a call without an index

// The most failures one run can have: the fixed part, every index of the
// three lists and the close.
constexpr std::int32_t JSON_FAILURES_MAX = 1 + 3 * 32767 + 1;

// A new document on out (standard output for setview); no failures kept.
void JsonBeginDocument(std::FILE *out);

// "header" and "settings" from the fixed part, and the code page of the
// texts from here on (its CodePage); both null, and texts in 437, when it
// could not be read (nullptr).
void JsonFixedPart(const IniFixedPart *fixed);
// "userInfo"; null when the fixed part could not be read (nullptr).
void JsonUserInfo(const UserInfoRecord *user);

// "fonts", "devices" or "otherApps": an array with one entry per index,
// null where the record could not be read (nullptr).
void JsonBeginRecords(RecordList list);
void JsonFont(const BitFontRecord *font);
void JsonDevice(const OutputDevRecord *device);
void JsonOtherApp(const OtherAppRecord *app);
void JsonEndRecords();

// Keeps a failing call for "errors", with its index (NO_INDEX for none).
void JsonFailure(IniCall call, std::int16_t index, std::int16_t result);
// Keeps ExtractPath's failure with the path it was given, which must stay
// in place until JsonEndDocument.
void JsonExtractPathFailure(const char *path, std::int16_t result);

// Opens "errors"; its first entries are the unknown arguments, in order.
void JsonBeginErrors();
void JsonUnknownArgument(const char *argument);
// Writes the kept failures, in the order of the calls, and ends the
// document; false when it could not all be written.
bool JsonEndDocument();
