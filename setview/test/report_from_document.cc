// SPDX-License-Identifier: ISC
#include "report_from_document.h"

#include "usage_text.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace setview_json {

using setview_test::WalkEvent;
using Kind = WalkEvent::Kind;

namespace {

// The report of a fixed part that could not be read: all zero bytes.
const std::vector<std::string> ZERO_FIXED_PART = {"   FileStamp:         ",
                                                  "   InstallType:       None",
                                                  "   INIFileType:       EmptyINI",
                                                  "   nFonts:            0",
                                                  "   nDevices:          0",
                                                  "   nOtherApps:        0",
                                                  "   LANType:           NONE",
                                                  "   DosVersion:        0.0",
                                                  "   ControlZ:          0x",
                                                  "   CodePage:          0",
                                                  "   Language:          0 (American)",
                                                  "   UseEMS:            No",
                                                  "   SpeedKeys (excerpt):       ",
                                                  "      NextPtSpeedKey: 0",
                                                  "      TimingSpeedKey: 0",
                                                  "   MoneyInfo",
                                                  "      DecimalSeparator:    comma",
                                                  "      ThousandsSeparator:  period",
                                                  "      LeadingZeroes:       no",
                                                  "      NegativeParenthesis: no",
                                                  "      MonetarySymbol:      ",
                                                  "      SymbolPlacement:     before",
                                                  "      MoneyDecimalPlaces:  0",
                                                  "   DirInfo:       ",
                                                  "      Data:               ",
                                                  "      Font[0]:            ",
                                                  "      Font[1]:            ",
                                                  "      Bitstream:          ",
                                                  "      Cache:              ",
                                                  "      Program:            ",
                                                  "      Gallery:            ",
                                                  "      SlideShow:          ",
                                                  "      StandardDictionary: ",
                                                  "      CustomDictionary:   ",
                                                  "      Mail:               ",
                                                  "      Samples:            ",
                                                  "      Layouts:            ",
                                                  "      Palettes:           ",
                                                  "      Access:             ",
                                                  "   StandardDictionary:",
                                                  "      File:           ",
                                                  "      Language:       0 (American English)",
                                                  "   CustomDictionary:",
                                                  "      File:           ",
                                                  "      Language:       0 (American English)",
                                                  "   HintBox:           No",
                                                  "   StartingWindow:    0 (Draw)",
                                                  "   ScreenDriver:      ",
                                                  "   ScreenDriverName:  ",
                                                  "   GINDriver:         0 (None) [SETUPBR.EXE]",
                                                  "   InputDeviceName:   ",
                                                  "   InputDeviceNumber: 0 (None) [BR.EXE]"};

// Shown in place of the user section when its read failed: the same labels as in show(), with
// empty text after them.
const std::vector<std::string> ZERO_USER_INFO = {
    "   UserInfo:          ", "      UserName:           ", "      CompanyName:        "};

// The DirInfo paths: their keys and their labels in the report.
const std::pair<const char *, const char *> DIRECTORIES[] = {
    {"Data", "Data:               "},
    {"Font[0]", "Font[0]:            "},
    {"Font[1]", "Font[1]:            "},
    {"Bitstream", "Bitstream:          "},
    {"Cache", "Cache:              "},
    {"Program", "Program:            "},
    {"Gallery", "Gallery:            "},
    {"SlideShow", "SlideShow:          "},
    {"StandardDictionary", "StandardDictionary: "},
    {"CustomDictionary", "CustomDictionary:   "},
    {"Mail", "Mail:               "},
    {"Samples", "Samples:            "},
    {"Layouts", "Layouts:            "},
    {"Palettes", "Palettes:           "},
    {"Access", "Access:             "}};

// The report's record numbers: 7 becomes a space and 7, 12 stays as it is, and a longer number is
// not cut.
std::string two_wide(std::size_t number) {
    std::string text = std::to_string(number);
    return text.size() < 2 ? " " + text : text;
}

// What the report prints for a failing call: its name, and the full stop
// that only some of the messages have.
struct CallText {
    // Also the value that the document's error must have under its "call" key.
    const char *name;
    // Used for the failed reads; the messages for ExtractPath, the open and the close are spelled
    // out in show().
    const char *stop;
};

// The stops are part of the bytes to be rebuilt: a failed ReadIniFont ends its line with one, a
// failed ReadIniDevice or ReadIniOtherApp does not.
CallText text_of(IniCall call) {
    switch (call) {
    case IniCall::ExtractPath:
        return {"ExtractPath", ""};
    case IniCall::OpenIniFile:
        return {"OpenIniFile", "."};
    case IniCall::OpenOneIniFile:
        return {"OpenOneIniFile", "."};
    case IniCall::ReadIniFileFixedLen:
        return {"ReadIniFileFixedLen", "."};
    case IniCall::ReadIniFont:
        return {"ReadIniFont", "."};
    case IniCall::ReadIniDevice:
        return {"ReadIniDevice", ""};
    case IniCall::ReadIniOtherApp:
        return {"ReadIniOtherApp", ""};
    case IniCall::CloseIniFile:
        return {"CloseIniFile", "."};
    }
    // Reached only by a value outside the enumeration.
    return {"", ""};
}

// The array in the document that holds a list's records; a record's own path is this, a slash and
// its index from 0.
const char *list_path(RecordList list) {
    switch (list) {
    case RecordList::Fonts:
        return "/fonts";
    case RecordList::Devices:
        return "/devices";
    case RecordList::OtherApps:
        return "/otherApps";
    }
    return "";
}

// Rebuilds the report one event at a time, each from the document's entry
// for it, and consumes the document's errors in the order in which the
// report shows them.
class Rebuilt {
  public:
    // The number of errors is taken once and stays fixed; error_ then moves from 0 towards it as
    // the messages are written.
    Rebuilt(Document &d, const ReportRun &run) : d_(d), run_(run) { errors_ = d.count("/errors"); }

    // The order is that of the report: usage, unknown arguments, then the events. Each failure
    // shown uses up one error of the document, so a missing, extra or misplaced error makes an
    // expectation fail.
    std::string report(const std::vector<WalkEvent> &events) {
        // The command line's messages come before the walk.
        if (run_.usage)
            lines(setview_test::USAGE);
        // Ends at the first error from another call, or after the last error, where next_call()
        // gives an empty string.
        while (next_call() == "ParseArgs") {
            line("ERROR: Unknown command line argument: " + d_.system_text(error_path("argument")));
            ++error_;
        }
        for (const WalkEvent &event : events)
            show(event);
        // Fewer errors shown than the document lists means that it names a failure which no event
        // stands for.
        EXPECT_EQ(error_, errors_) << "errors that the report does not show";
        return out_;
    }

  private:
    // Each failure goes through the same three steps: check the document's next error against the
    // event, write the message from that error, then advance error_. Advancing earlier would take
    // the path or result from the following error.
    void show(const WalkEvent &e) {
        switch (e.kind) {
        case Kind::ExtractPathFailed:
            expect_failure(e);
            // Added without line(), since this message has no line break before it. It follows
            // directly on whatever is already in the report.
            out_ += "Error in: ExtractPath( " + d_.system_text(error_path("path")) + " )";
            ++error_;
            expect_nothing_read();
            break;
        case Kind::OpenFailed:
            expect_failure(e);
            // The message names both calls whichever one failed; which one it was is checked only
            // against the document, in expect_failure().
            line("OpenIniFile() / OpenOneIniFile() -> " + result() + ".");
            ++error_;
            expect_nothing_read();
            break;
        case Kind::ReadFailed:
            expect_failure(e);
            // With result 5, a font gives "ReadIniFont() -> 5." and a device "ReadIniDevice() ->
            // 5" without the stop.
            line(std::string(text_of(e.call).name) + "() -> " + result() + text_of(e.call).stop);
            ++error_;
            break;
        case Kind::FixedPart:
            // Header and settings come from one read, so both are null or neither is. The failure
            // itself has its own event; this one only chooses between the values and the zero
            // report.
            EXPECT_EQ(!d_.is_null("/header"), e.read) << "the header";
            EXPECT_EQ(!d_.is_null("/settings"), e.read) << "the settings";
            if (e.read)
                fixed_part();
            else
                lines(ZERO_FIXED_PART);
            break;
        case Kind::UserInfo:
            // The event may come only in a run that asked for the section. If its read failed, the
            // document must hold null here and the report shows the empty labels.
            EXPECT_TRUE(run_.user_info) << "a user section that was not asked for";
            EXPECT_EQ(!d_.is_null("/userInfo"), e.read) << "the user section";
            if (!e.read) {
                lines(ZERO_USER_INFO);
                break;
            }
            line("   UserInfo:          ");
            line("      UserName:           " + text("/userInfo/UserName"));
            line("      CompanyName:        " + text("/userInfo/CompanyName"));
            break;
        case Kind::BeginList:
            // Starts the count that record() raises and EndList compares with the length of the
            // document's array.
            entries_ = 0;
            break;
        case Kind::Record:
            record(e);
            break;
        case Kind::EndList:
            // Entries that are null count too, so the array must be as long as the number of
            // records tried, not the number read.
            EXPECT_EQ(d_.count(list_path(e.list)), entries_) << list_path(e.list);
            break;
        case Kind::Closed: {
            std::string closed = "0";
            // A close that succeeds prints 0 and has no entry among the errors; only a failed one
            // uses up an error.
            if (e.result != 0) {
                expect_failure(e);
                closed = result();
                ++error_;
            }
            line("CloseIniFile() -> " + closed + ".");
            break;
        }
        }
    }

    // The document's next error is this failure.
    void expect_failure(const WalkEvent &e) {
        // This assertion leaves only this function. The caller goes on to write its message, and
        // its lookups past the last error then fail as well.
        ASSERT_LT(error_, errors_) << text_of(e.call).name << " failed, and no error says so";
        EXPECT_EQ(next_call(), text_of(e.call).name);
        EXPECT_EQ(d_.number(error_path("result")), e.result) << error_path("result");
        // Only the failure of a single record carries an index. For the other calls the key must
        // be absent altogether, not null or 0.
        if (e.index != NO_INDEX) {
            EXPECT_EQ(d_.number(error_path("index")), e.index) << error_path("index");
        } else {
            EXPECT_FALSE(d_.has(error_path("index"))) << error_path("index");
        }
    }

    // After a failed ExtractPath or open: the document holds nothing read.
    void expect_nothing_read() {
        EXPECT_TRUE(d_.is_null("/header"));
        EXPECT_TRUE(d_.is_null("/settings"));
        // The key tells whether the section was asked for: null when it was asked for but not
        // read, absent when it was not.
        if (run_.user_info) {
            EXPECT_TRUE(d_.is_null("/userInfo"));
        } else {
            EXPECT_FALSE(d_.has("/userInfo"));
        }
        // Unlike the header and settings, the lists are never null here: they must be there as
        // empty containers.
        for (RecordList list : {RecordList::Fonts, RecordList::Devices, RecordList::OtherApps})
            EXPECT_EQ(d_.count(list_path(list)), 0u) << list_path(list);
    }

    // One entry of a list: the record, or null where its failure stood.
    void record(const WalkEvent &e) {
        // Indexes must run 0, 1, 2 without a gap or a repeat, as entries_ counts what came before
        // in this list.
        EXPECT_EQ(static_cast<std::size_t>(e.index), entries_) << "the entries out of order";
        // Counted before the check for a failed read, so that a null entry keeps its place and the
        // next index still matches.
        ++entries_;
        const std::string p = std::string(list_path(e.list)) + "/" + std::to_string(e.index);
        EXPECT_EQ(!d_.is_null(p), e.read) << p;
        // A failed record has no lines here; its message comes from its ReadFailed event.
        if (!e.read)
            return;
        // The report numbers records from 1: the entry at index 0 is shown as 1, the one at index
        // 9 as 10.
        const std::size_t n = static_cast<std::size_t>(e.index) + 1;
        switch (e.list) {
        case RecordList::Fonts:
            line(two_wide(n) + " BITFONT BitstreamID: " + number(p + "/BitstreamID"));
            line("           FontName:    " + text(p + "/FontName"));
            line("           ShortName:   " + text(p + "/ShortName"));
            line("           DirIdx:      " + number(p + "/DirIdx"));
            break;
        case RecordList::Devices:
            line(two_wide(n) + " OUTPUTDEV DeviceFileName: " + text(p + "/DeviceFileName"));
            line("             DeviceName:     " + text(p + "/DeviceName"));
            line("             MemoryNeeded:   " + number(p + "/MemoryNeeded"));
            break;
        case RecordList::OtherApps:
            line(two_wide(n) + " OTHERAPP  Name: " + text(p + "/Name"));
            line("             Path: " + text(p + "/Path"));
            break;
        }
    }

    // The line break goes before the message, so the report begins with one and has none at its
    // end.
    void line(const std::string &message) { out_ += "\n" + message; }
    void lines(const std::vector<std::string> &messages) {
        for (const auto &m : messages)
            line(m);
    }
    // Points at the error not yet shown: with error_ at 0 and the key "call", /errors/0/call. It
    // therefore changes meaning once error_ is raised.
    std::string error_path(const std::string &key) const {
        return "/errors/" + std::to_string(error_) + "/" + key;
    }
    // Past the last error the document is not asked, since a lookup there would record a failure.
    // The empty string equals no call's name and so ends the loop over ParseArgs.
    std::string next_call() { return error_ < errors_ ? d_.text(error_path("call")) : ""; }
    std::string result() { return std::to_string(d_.number(error_path("result"))); }
    std::string number(const std::string &path) { return std::to_string(d_.number(path)); }
    // Gives the bytes of the file's code page, not the document's UTF-8, so the rebuilt report
    // holds the text as the file has it.
    std::string text(const std::string &path) { return d_.field(path, run_.code_page); }
    // For lines that show only the name. The number is read all the same, which checks that it is
    // a number and marks it as looked at; otherwise unused() would list it.
    std::string name(const std::string &path) {
        d_.number(path);
        return d_.text(path + "_name");
    }
    std::string number_and_name(const std::string &path) {
        return number(path) + " (" + d_.text(path + "_name") + ")";
    }

    // Writes the same lines in the same order as ZERO_FIXED_PART, with the document's values after
    // the labels. A line changed in one must be changed in the other. Each lookup also marks its
    // value, so a setting left out here stays in unused().
    void fixed_part() {
        const std::string h = "/header/", s = "/settings/", m = s + "MoneyInfo/";
        line("   FileStamp:         " + text(h + "FileStamp"));
        line("   InstallType:       " + name(h + "InstallType"));
        line("   INIFileType:       " + name(h + "INIFileType"));
        line("   nFonts:            " + number(h + "nFonts"));
        line("   nDevices:          " + number(h + "nDevices"));
        line("   nOtherApps:        " + number(h + "nOtherApps"));
        line("   LANType:           " + name(s + "LANType"));
        line("   DosVersion:        " + number(s + "DosVersion/Major") + "." +
             number(s + "DosVersion/Minor"));
        char control_z[16];
        // Cut to 16 bits first, so that a negative number shows four digits: -1 gives ffffx, where
        // the full width would give ffffffffx. The x stands after the digits: 26 gives 1ax, and 0
        // gives the 0x of ZERO_FIXED_PART. The longest result, five characters and the terminator,
        // fits the buffer.
        std::snprintf(control_z, sizeof control_z, "%xx",
                      static_cast<unsigned>(static_cast<std::uint16_t>(d_.number(s + "ControlZ"))));
        line(std::string("   ControlZ:          ") + control_z);
        line("   CodePage:          " + number(s + "CodePage"));
        line("   Language:          " + number_and_name(s + "Language"));
        line("   UseEMS:            " + name(s + "UseEMS"));
        line("   SpeedKeys (excerpt):       ");
        line("      NextPtSpeedKey: " + number(s + "SpeedKeys/NextPtSpeedKey"));
        line("      TimingSpeedKey: " + number(s + "SpeedKeys/TimingSpeedKey"));
        // Not in the report: the tests of the file's bytes check them.
        EXPECT_EQ(d_.count(s + "SpeedKeys/Uninterpreted"), 26u);
        // Read only for the effect: each must be there as a number, and is marked as looked at.
        for (int k = 0; k < 26; ++k)
            d_.number(s + "SpeedKeys/Uninterpreted/" + std::to_string(k));
        line("   MoneyInfo");
        line("      DecimalSeparator:    " + name(m + "DecimalSeparator"));
        line("      ThousandsSeparator:  " + name(m + "ThousandsSeparator"));
        line("      LeadingZeroes:       " + name(m + "LeadingZeroes"));
        line("      NegativeParenthesis: " + name(m + "NegativeParenthesis"));
        line("      MonetarySymbol:      " + text(m + "MonetarySymbol"));
        line("      SymbolPlacement:     " + name(m + "SymbolPlacement"));
        line("      MoneyDecimalPlaces:  " + number(m + "MoneyDecimalPlaces"));
        line("   DirInfo:       ");
        // The keys Font[0] and Font[1] are plain member names with brackets in them, not places in
        // an array, so they are joined to the path as they stand.
        for (const auto &[key, label] : DIRECTORIES)
            line(std::string("      ") + label + text(s + "DirInfo/" + key));
        // The name serves both as the report's label and as the key under the settings. These are
        // objects with a file and a language, apart from the DirInfo paths of the same names.
        for (const char *dictionary : {"StandardDictionary", "CustomDictionary"}) {
            line(std::string("   ") + dictionary + ":");
            line("      File:           " + text(s + dictionary + "/File"));
            line("      Language:       " + number_and_name(s + dictionary + "/Language"));
        }
        line("   HintBox:           " + name(s + "HintBox"));
        line("   StartingWindow:    " + number_and_name(s + "StartingWindow"));
        line("   ScreenDriver:      " + text(s + "ScreenDriver"));
        line("   ScreenDriverName:  " + text(s + "ScreenDriverName"));
        // The program name in brackets is fixed text of the report and has no value in the
        // document; the same holds for the input device below.
        line("   GINDriver:         " + number_and_name(s + "GINDriver") + " [SETUPBR.EXE]");
        line("   InputDeviceName:   " + text(s + "InputDeviceName"));
        line("   InputDeviceNumber: " + number_and_name(s + "InputDeviceNumber") + " [BR.EXE]");
    }

    // A reference, so that the marks made while rebuilding stay in the caller's document and its
    // unused() can be asked afterwards.
    Document &d_;
    ReportRun run_;
    std::string out_;
    // Set once from the document; error_ must have reached it when the report is done.
    std::size_t errors_ = 0;
    std::size_t error_ = 0;   // the next error the report shows
    std::size_t entries_ = 0; // of the list being shown
};

} // namespace

// Each call works with a fresh Rebuilt, so its counts start from 0. The events must be in the
// order of the walk, because errors and records are matched by position.
std::string report_from(Document &document, const ReportRun &run,
                        const std::vector<WalkEvent> &events) {
    return Rebuilt(document, run).report(events);
}

} // namespace setview_json
