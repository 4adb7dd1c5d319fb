// SPDX-License-Identifier: ISC
// A JSON document (RFC 8259) written out as it is built, to one stream:
// objects and arrays nested at most JSON_DEPTH_MAX deep, one member a line,
// indented by two spaces a level.
//
// Strings go out as UTF-8, with '"', '\' and every control character
// (U+0000 to U+001F, U+007F and U+0080 to U+009F) written as escapes, so
// that no byte of a text can drive a terminal; bytes that do not form UTF-8
// are written as U+FFFD. Nothing is allocated; after a write fails nothing
// more is written, and JsonWriterFinish says so.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int JSON_DEPTH_MAX = 8;

// A new document on out.
void JsonWriterStart(std::FILE *out);

// Each value takes its key when it is a member of an object, and nullptr
// inside an array and for the document's own value. Keys are ASCII.
void JsonOpenObject(const char *key);
void JsonCloseObject();
void JsonOpenArray(const char *key);
void JsonCloseArray();
void JsonNumber(const char *key, long value);
void JsonNull(const char *key);

// The length bytes of text as a string; true when some of them were not
// UTF-8 (and were written as U+FFFD).
bool JsonString(const char *key, const char *text, std::size_t length);

// The length bytes as a string of two lower-case hexadecimal digits each.
void JsonHexString(const char *key, const char *bytes, std::size_t length);

// Ends the document with a line break and flushes the stream; false when
// anything of it could not be written.
bool JsonWriterFinish();
