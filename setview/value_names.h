// SPDX-License-Identifier: ISC
// The names that setview gives the coded values of the configuration files,
// for the report and for the JSON document alike. Each lookup takes the
// value as a number (one-byte codes widened with their sign first) and gives
// the name listed for it, or the name its table gives every other value
// ("Unknown", "unknown", "undefined"); the capitals are the tables' own.
#pragma once

#include <cstdint>

// One-byte codes count as signed numbers: the byte 0xC8 is -56.
std::int16_t Widened(std::uint8_t byte);

const char *InstallTypeName(int value);        // InstallType
const char *IniFileTypeName(int value);        // INIFileType
const char *LanTypeName(int value);            // LANType
const char *ProductLanguageName(int value);    // Language of the fixed part
const char *NoYesName(int value);              // UseEMS, HintBox: "No", any other "Yes"
const char *DecimalSeparatorName(int value);   // MoneyInfo DecimalSeparator
const char *ThousandsSeparatorName(int value); // MoneyInfo ThousandsSeparator
const char *NoOrYesName(int value);            // LeadingZeroes, NegativeParenthesis
const char *SymbolPlacementName(int value);    // MoneyInfo SymbolPlacement
const char *StartingWindowName(int value);     // StartingWindow
const char *InputDeviceKindName(int value);    // GINDriver, InputDeviceNumber

// The name of a dictionary's language id, or nullptr for an id not listed.
const char *LanguageName(std::int16_t id);
// The same, with "undefined" for an id not listed.
const char *DictionaryLanguageName(std::int16_t id);
