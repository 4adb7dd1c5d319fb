// SPDX-License-Identifier: ISC
#include "value_names.h"

#include <cstddef>

namespace {

// The entry of a name table, or the table's name for every other value.
template <std::size_t N>
const char *NameOf(int value, const char *const (&names)[N], const char *other) {
    // The element count N comes from the array itself, so a table can grow without a change here.
    // For a table of three, 2 gives the last entry, while 3 and -56 both give the other name and
    // never index the array.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : other;
}

// In this and the following arrays the position is the code, so entries may be appended but not
// reordered or removed.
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
// With a single entry only 0 is in range; 1, 2 and -1 all fall through to the other name.
const char *const NO_YES[] = {"No"}; // any other value is "Yes"
const char *const DECIMAL_SEPARATORS[] = {"comma", "period"};
// Codes 0 and 1 mean the opposite of what they mean for the decimal separator: 0 is a period here
// and a comma there. The two tables cannot be shared.
const char *const THOUSANDS_SEPARATORS[] = {"period", "comma", "space", "none"};
// Unlike NO_YES, this lists both answers, so 2 is reported as unknown and not as a yes.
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

// Pairs an id with its name, because these ids include -1 and so cannot serve as array positions.
// The id is signed for the same reason.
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

} // namespace

// The cast to a signed byte does the work: 0x7F stays 127, but 0xFF becomes -1 where a plain
// conversion would give 255.
std::int16_t Widened(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
}

// Like the lookups below, this returns a string literal, valid for the whole run and not to be
// freed.
const char *InstallTypeName(int value) {
    return NameOf(value, INSTALL_TYPES, "Unknown");
}

const char *IniFileTypeName(int value) {
    return NameOf(value, INI_FILE_TYPES, "Unknown");
}

const char *LanTypeName(int value) {
    return NameOf(value, LAN_TYPES, "Unknown");
}

// Only 0 has a name here. Dictionary ids have a longer table of their own, read by LanguageName.
const char *ProductLanguageName(int value) {
    return NameOf(value, LANGUAGES, "undefined");
}

const char *NoYesName(int value) {
    return NameOf(value, NO_YES, "Yes");
}

const char *DecimalSeparatorName(int value) {
    return NameOf(value, DECIMAL_SEPARATORS, "unknown");
}

const char *ThousandsSeparatorName(int value) {
    return NameOf(value, THOUSANDS_SEPARATORS, "unknown");
}

const char *NoOrYesName(int value) {
    return NameOf(value, NO_OR_YES, "unknown");
}

const char *SymbolPlacementName(int value) {
    return NameOf(value, SYMBOL_PLACEMENTS, "unknown");
}

const char *StartingWindowName(int value) {
    return NameOf(value, STARTING_WINDOWS, "Unknown");
}

const char *InputDeviceKindName(int value) {
    return NameOf(value, INPUT_DEVICES, "Unknown");
}

// Compares ids one by one and returns the first match. Each id is listed once, so the order of the
// table does not affect the result; 12, for example, is not listed and gives nullptr.
const char *LanguageName(std::int16_t id) {
    for (const LanguageEntry &entry : LanguageTable)
        if (entry.id == id)
            return entry.name;
    return nullptr;
}

// For callers that print the name directly and must not receive a null pointer.
const char *DictionaryLanguageName(std::int16_t id) {
    const char *name = LanguageName(id);
    return name != nullptr ? name : "undefined";
}
