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
// The document is the walk's second writer: JsonBeginDocument, the walk
// into JSON_DOCUMENT, then JsonBeginErrors, JsonUnknownArgument for every
// such argument, and JsonEndDocument. Failures are kept as the walk tells
// of them and listed at the end.
#pragma once

#include "installation_walk.h"

#include <cstdint>
#include <cstdio>

// The most failures one run can have: the fixed part, every index of the
// three lists and the close.
constexpr std::int32_t JSON_FAILURES_MAX = 1 + 3 * 32767 + 1;

// A new document on out (standard output for setview); no failures kept.
// With userInfoWanted the document has "userInfo", null when nothing is
// read.
void JsonBeginDocument(std::FILE *out, bool userInfoWanted);

// "header" and "settings" from the fixed part, and the code page of the
// texts from it on (its CodePage); both null, and texts in 437, when it
// could not be read. "userInfo" likewise. "fonts", "devices" and
// "otherApps": an array with one entry per index, null where the record
// could not be read; all three empty, and the rest null, when the walk
// read nothing. Every failure is kept for "errors" (ExtractPath's with the
// path it was given, which must stay in place until JsonEndDocument).
extern const WalkWriter JSON_DOCUMENT;

// Opens "errors"; its first entries are the unknown arguments, in order.
void JsonBeginErrors();
void JsonUnknownArgument(const char *argument);
// Writes the kept failures, in the order of the calls, and ends the
// document; false when it could not all be written.
bool JsonEndDocument();
