// SPDX-License-Identifier: ISC
#include "json_test_support.h"

#include "testkit/codepage_oracle.h"
#include "testkit/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace setview_json {

// Reads JSON documents back and rebuilds from them the text report that they stand for, so that
// tests can compare the two. read_documents runs the JSON_LEAVES script and sorts its output lines
// into Document objects, which hold a kind and a value for each path. The Document accessors check
// what they read and note each path as used. Rebuilt walks through one document in report order,
// consuming its errors as it goes, and report_from wraps that walk. Afterwards unused() names the
// values that nothing has looked at.
std::string from_hex(const std::string &hex) {
    std::string bytes;
    // Two digits make one byte, so "4142" gives "AB". A single digit left at the end is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

// leaves_ serves lookups by path, while order_ remembers the order of arrival for keys(). A path
// added twice keeps its last leaf but stands twice in order_, so a repeated key shows up as a
// duplicate in keys().
void Document::add(const std::string &path, Leaf leaf) {
    leaves_[path] = std::move(leaf);
    order_.push_back(path);
}

// Lists the direct children of path in document order. For "/settings" the prefix is "/settings/":
// "/settings/CodePage" yields "CodePage", while "/settings/DosVersion/Major" is passed over
// because another slash follows the prefix. An empty path lists the top-level members.
std::vector<std::string> Document::keys(const std::string &path) const {
    std::vector<std::string> out;
    const std::string prefix = path + "/";
    for (const auto &p : order_)
        if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
            p.find('/', prefix.size()) == std::string::npos)
            out.push_back(p.substr(prefix.size()));
    return out;
}

// Does not mark the path as used, so a test can ask for a member without hiding it from unused().
bool Document::has(const std::string &path) const {
    return leaves_.count(path) != 0;
}

// The accessors that read a leaf all come through here, which is what makes unused() reliable. A
// missing path is recorded as a test failure and answered with an empty leaf, so the test runs on
// and can report more than one problem. A null kind accepts every kind.
const Leaf &Document::at(const std::string &path, const char *kind) {
    // Static because a reference to it is returned.
    static const Leaf missing;
    auto found = leaves_.find(path);
    if (found == leaves_.end()) {
        ADD_FAILURE() << "the document has no " << path;
        return missing;
    }
    // Marked before the kind is checked, so a leaf of the wrong kind is reported once, here, and
    // not again as unused.
    used_.insert(path);
    if (kind != nullptr) {
        EXPECT_EQ(found->second.kind, kind) << path;
    }
    return found->second;
}

// A missing path gives false without a test failure, as has() is asked first. A path that exists
// counts as used from then on, even when it is not null.
bool Document::is_null(const std::string &path) {
    return has(path) && at(path, nullptr).kind == "null";
}

long Document::number(const std::string &path) {
    return std::strtol(at(path, "number").value.c_str(), nullptr, 10);
}

std::string Document::text(const std::string &path) {
    // The script passes string values in hexadecimal, so a tab or a line break within a text
    // cannot be mistaken for the separators that read_documents splits at.
    return from_hex(at(path, "string").value);
}

// For an array or an object the leaf's value is its number of entries, not its content.
std::size_t Document::count(const std::string &path) {
    const Leaf &leaf = at(path, nullptr);
    EXPECT_TRUE(leaf.kind == "array" || leaf.kind == "object") << path << " is " << leaf.kind;
    return static_cast<std::size_t>(std::strtoul(leaf.value.c_str(), nullptr, 10));
}

// Gives back the bytes that the field had in the file. With FIELD_hex present they are taken from
// there; an ASCII text is its own bytes; everything else is converted back into code_page. On the
// way it checks that U+FFFD and FIELD_hex occur together or not at all.
std::string Document::field(const std::string &path, int code_page) {
    std::string utf8 = text(path);
    if (has(path + "_hex")) {
        // The three bytes EF BF BD are U+FFFD in UTF-8.
        EXPECT_NE(utf8.find("\xEF\xBF\xBD"), std::string::npos)
            << path << " has its bytes beside it but no U+FFFD";
        // Two layers of hexadecimal come off here: text() removes the script's, and from_hex the
        // one that the document itself uses for FIELD_hex.
        return from_hex(text(path + "_hex"));
    }
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos)
        << path << " shows U+FFFD without its bytes beside it";
    bool ascii = true;
    // Where char is signed, a byte such as 0xE9 is negative and would pass as less than 0x80
    // without the cast.
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // An empty text also returns here. It must not reach the conversion below, where an empty
    // result means failure.
    if (ascii)
        return utf8;
    std::string bytes = testkit::utf8_to_code_page(utf8, code_page);
    EXPECT_FALSE(bytes.empty()) << path << " is not text of code page " << code_page;
    return bytes;
}

// Unlike field(), this does not tie FIELD_hex to U+FFFD, since an argument or a path may contain
// that character as valid UTF-8. The text is read first in either case, so both members end up
// marked as used.
std::string Document::system_text(const std::string &path) {
    std::string utf8 = text(path);
    return has(path + "_hex") ? from_hex(text(path + "_hex")) : utf8;
}

// Objects and arrays are left out because their contents are listed one by one. Call it after the
// checks, or everything still unread is reported.
std::vector<std::string> Document::unused() const {
    std::vector<std::string> out;
    for (const auto &[path, leaf] : leaves_)
        if (used_.count(path) == 0 && leaf.kind != "object" && leaf.kind != "array")
            out.push_back(path);
    return out;
}

// Each output line is a path, a tab and further fields. The path "=" starts the next document, "!"
// carries an error for the current one, and all others are leaves. Lines before the first "=" are
// ignored. A failed run is recorded, but its output is still parsed.
std::vector<Document> read_documents(const std::vector<std::string> &files) {
    std::vector<std::string> args = {JSON_LEAVES};
    args.insert(args.end(), files.begin(), files.end());
    testkit::RunResult r = testkit::run(PYTHON3, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<Document> documents;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        auto tab = line.find('\t');
        // Without a first tab, tab + 1 wraps round to 0 and this search finds nothing either; the
        // line is then skipped.
        auto tab2 = line.find('\t', tab + 1);
        if (tab == std::string::npos)
            continue;
        std::string path = line.substr(0, tab);
        if (path == "=") {
            documents.emplace_back();
        } else if (path == "!" && !documents.empty()) {
            documents.back().error = line.substr(tab + 1);
        } else if (!documents.empty() && tab2 != std::string::npos) {
            // A line of "/header/nFonts", "number" and "3" becomes the leaf {number, 3} at that
            // path. The value runs to the end of the line and may be empty.
            documents.back().add(path,
                                 {line.substr(tab + 1, tab2 - tab - 1), line.substr(tab2 + 1)});
        }
    }
    // Both streams are shown on a mismatch, as a document that never started leaves no other
    // trace.
    EXPECT_EQ(documents.size(), files.size()) << r.out << r.err;
    return documents;
}

namespace {

// Every entry is put out with a line break before it, so the empty strings are the blank lines
// around the usage text.
const std::vector<std::string> USAGE = {
    "  Quillfen INI File Display Utility for Brimstar LAN",
    "",
    "  Usage: SETVIEW [ <INIFile> ]",
    "",
    "     where <INIFile> is the filename of a specific .INI file.",
    ""};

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

// Stands in for the user section when it was asked for but the fixed part could not be read.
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

// Pads to the report's two columns: 7 becomes " 7", 12 stays as it is, and 100 simply takes three.
std::string two_wide(std::size_t number) {
    std::string text = std::to_string(number);
    return text.size() < 2 ? " " + text : text;
}

// Rebuilds the report, one message at a time, and consumes the document's
// errors in the order in which the report shows them.
class Rebuilt {
  public:
    // Keeps a reference to the document, which has to outlive this object. Counting the errors
    // here also fails the test when the "errors" array is missing.
    Rebuilt(Document &d, const ReportRun &run) : d_(d), run_(run) { errors_ = d.count("/errors"); }

    // Meant to be called once per object, because out_ and error_ carry on from where they stand.
    // Each step that shows an error looks at the entry at error_, builds its message and only then
    // moves on; moving first would read the result of the next entry.
    std::string report() {
        if (run_.usage)
            lines(USAGE);
        // Unknown arguments come first in "errors" since JsonUnknownArgument writes them before
        // JsonEndDocument adds the kept failures.
        while (next_call() == "ParseArgs") {
            line("ERROR: Unknown command line argument: " + d_.system_text(error_path("argument")));
            ++error_;
        }
        if (next_call() == "ExtractPath") {
            // Appended directly and not through line(), so no line break precedes this message.
            out_ += "Error in: ExtractPath( " + d_.system_text(error_path("path")) + " )";
            EXPECT_EQ(d_.number(error_path("result")), -1);
            ++error_;
            return nothing_read();
        }
        // The report has one message for both ways of opening, so which of the two failed is not
        // visible in it.
        if (next_call() == "OpenIniFile" || next_call() == "OpenOneIniFile") {
            line("OpenIniFile() / OpenOneIniFile() -> " + result() + ".");
            ++error_;
            return nothing_read();
        }

        // The two members come from one read, so either both are null or neither is.
        const bool read = !d_.is_null("/header");
        EXPECT_EQ(d_.is_null("/settings"), !read);
        // Unlike a failed open, this does not end the report: an all-zero fixed part follows, then
        // empty lists and the close.
        if (next_call() == "ReadIniFileFixedLen") {
            EXPECT_FALSE(read) << "a fixed part shown although it could not be read";
            line("ReadIniFileFixedLen() -> " + result() + ".");
            ++error_;
        } else {
            EXPECT_TRUE(read) << "no fixed part and no failure to read it";
        }
        if (read)
            fixed_part();
        else
            lines(ZERO_FIXED_PART);
        if (run_.user_info) {
            if (d_.is_null("/userInfo")) {
                EXPECT_FALSE(read);
                lines(ZERO_USER_INFO);
            } else {
                line("   UserInfo:          ");
                line("      UserName:           " + text("/userInfo/UserName"));
                line("      CompanyName:        " + text("/userInfo/CompanyName"));
            }
        } else {
            EXPECT_FALSE(d_.has("/userInfo")) << "a user section that was not asked for";
        }

        // With no fixed part there is no "/header/nFonts" to read, and asking for it would fail
        // the test; the count is 0 instead. The "." ends the message of a failed read, which the
        // other two lists print without it.
        records("fonts", read ? d_.number("/header/nFonts") : 0, "ReadIniFont", ".",
                [&](const std::string &p, std::size_t n) {
                    line(two_wide(n) + " BITFONT BitstreamID: " + number(p + "/BitstreamID"));
                    line("           FontName:    " + text(p + "/FontName"));
                    line("           ShortName:   " + text(p + "/ShortName"));
                    line("           DirIdx:      " + number(p + "/DirIdx"));
                });
        records("devices", read ? d_.number("/header/nDevices") : 0, "ReadIniDevice", "",
                [&](const std::string &p, std::size_t n) {
                    line(two_wide(n) + " OUTPUTDEV DeviceFileName: " + text(p + "/DeviceFileName"));
                    line("             DeviceName:     " + text(p + "/DeviceName"));
                    line("             MemoryNeeded:   " + number(p + "/MemoryNeeded"));
                });
        records("otherApps", read ? d_.number("/header/nOtherApps") : 0, "ReadIniOtherApp", "",
                [&](const std::string &p, std::size_t n) {
                    line(two_wide(n) + " OTHERAPP  Name: " + text(p + "/Name"));
                    line("             Path: " + text(p + "/Path"));
                });

        // A successful close leaves no entry in "errors", yet the report always has this line,
        // with 0 as the result.
        std::string closed = "0";
        if (next_call() == "CloseIniFile") {
            closed = result();
            ++error_;
        }
        line("CloseIniFile() -> " + closed + ".");
        // Every entry must have been consumed by now; one that is out of order or of an unexpected
        // call stops the walk short of errors_.
        EXPECT_EQ(error_, errors_) << "errors that the report does not show";
        return out_;
    }

  private:
    // The break goes in front, so the rebuilt report does not end in one.
    void line(const std::string &message) { out_ += "\n" + message; }
    void lines(const std::vector<std::string> &messages) {
        for (const auto &m : messages)
            line(m);
    }
    std::string error_path(const std::string &key) const {
        return "/errors/" + std::to_string(error_) + "/" + key;
    }
    // Looks without moving on. Past the last entry it gives an empty string, which matches no call
    // name, so the comparisons need no bounds check of their own.
    std::string next_call() { return error_ < errors_ ? d_.text(error_path("call")) : ""; }
    std::string result() { return std::to_string(d_.number(error_path("result"))); }
    std::string number(const std::string &path) { return std::to_string(d_.number(path)); }
    // The result is in the file's code page, not in UTF-8, because the report shows the field's
    // own bytes.
    std::string text(const std::string &path) { return d_.field(path, run_.code_page); }
    std::string name(const std::string &path) {
        // The report shows only the name here. The number is read so that its kind is checked and
        // it does not turn up in unused().
        d_.number(path);
        return d_.text(path + "_name");
    }
    std::string number_and_name(const std::string &path) {
        return number(path) + " (" + d_.text(path + "_name") + ")";
    }

    // After a failed ExtractPath or open: the document holds nothing read.
    std::string nothing_read() {
        EXPECT_TRUE(d_.is_null("/header"));
        EXPECT_TRUE(d_.is_null("/settings"));
        if (run_.user_info) {
            EXPECT_TRUE(d_.is_null("/userInfo"));
        }
        // The lists are present even when nothing was opened: empty arrays, neither null nor left
        // out.
        for (const char *list : {"/fonts", "/devices", "/otherApps"})
            EXPECT_EQ(d_.count(list), 0u) << list;
        EXPECT_EQ(error_, errors_) << "errors that the report does not show";
        return out_;
    }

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
        // The document gives the value with its sign, and the cast to 16 bits limits the digits:
        // -26 prints as "ffe6x" and not as "ffffffe6x". The x follows the digits, so 26 is "1ax"
        // and zero is "0x".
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
        // Reading the entries checks that each is a number and marks it as used.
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
        // The labels carry their own padding, so the text follows directly.
        for (const auto &[key, label] : DIRECTORIES)
            line(std::string("      ") + label + text(s + "DirInfo/" + key));
        for (const char *dictionary : {"StandardDictionary", "CustomDictionary"}) {
            line(std::string("   ") + dictionary + ":");
            line("      File:           " + text(s + dictionary + "/File"));
            line("      Language:       " + number_and_name(s + dictionary + "/Language"));
        }
        line("   HintBox:           " + name(s + "HintBox"));
        line("   StartingWindow:    " + number_and_name(s + "StartingWindow"));
        line("   ScreenDriver:      " + text(s + "ScreenDriver"));
        line("   ScreenDriverName:  " + text(s + "ScreenDriverName"));
        line("   GINDriver:         " + number_and_name(s + "GINDriver") + " [SETUPBR.EXE]");
        line("   InputDeviceName:   " + text(s + "InputDeviceName"));
        line("   InputDeviceNumber: " + number_and_name(s + "InputDeviceNumber") + " [BR.EXE]");
    }

    // One list: an entry for every index below the count, each a record or
    // null with its failure next in the errors.
    template <typename Show>
    void records(const char *list, long count, const char *call, const char *stop, Show show) {
        const std::string path = std::string("/") + list;
        // A negative count in the header stands for an empty list; cast directly, it would become
        // a huge size.
        std::size_t expected = count > 0 ? static_cast<std::size_t>(count) : 0;
        std::size_t entries = d_.count(path);
        EXPECT_EQ(entries, expected) << path;
        // Both limits are needed: when the sizes differ, which is already reported above, the loop
        // stays within the shorter one.
        for (std::size_t i = 0; i < entries && i < expected; ++i) {
            std::string entry = path + "/" + std::to_string(i);
            if (!d_.is_null(entry)) {
                // The report numbers its records from 1, the document from 0.
                show(entry, i + 1);
                continue;
            }
            EXPECT_EQ(next_call(), call) << entry << " is null";
            // On a mismatch the error is left in place for the step it belongs to, and this entry
            // prints no message.
            if (next_call() != call)
                continue;
            // The index in the error is the zero-based one, so it equals i and not the number
            // shown in the report.
            EXPECT_EQ(d_.number(error_path("index")), static_cast<long>(i)) << entry;
            line(std::string(call) + "() -> " + result() + stop);
            ++error_;
        }
    }

    Document &d_;
    ReportRun run_;
    std::string out_;
    std::size_t errors_ = 0;
    std::size_t error_ = 0; // the next error the report shows
};

} // namespace

// A new Rebuilt for every call starts with an empty report and the first error. The marks of used
// paths stay in the document, ready for unused().
std::string report_from(Document &document, const ReportRun &run) {
    return Rebuilt(document, run).report();
}

} // namespace setview_json
