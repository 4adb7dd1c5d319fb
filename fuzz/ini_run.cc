// SPDX-License-Identifier: ISC
#include "ini_run.h"

#include "fuzz_support.h"
#include "installation_walk.h"
#include "json_check.h"
#include "json_report.h"
#include "paged_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace ini_fuzz {
namespace {

bool one_of(std::int16_t result, std::initializer_list<std::int16_t> codes) {
    for (std::int16_t code : codes)
        if (result == code)
            return true;
    return false;
}

// Whether record number `number` of a file of `size` bytes is worth a read:
// inside the file, or the first past its end (records are 46 bytes or more).
bool within_reach(std::int32_t number, std::size_t size) {
    // Dividing by the smallest record size and leaving out the fixed part makes the bound
    // generous: with 46-byte records a file of 100 bytes gives 100 / 46 + 1 = 3, so numbers 0 to 3
    // pass. It may let a hopeless read through but skips none that could succeed.
    return number <= static_cast<std::int32_t>(size / INI_DEVICE_SIZE) + 1;
}

// The same for index i of a device or other-application loop, whose first
// `split` indexes are the primary file's in the merged view.
bool record_within_reach(const Run &r, std::int32_t i, std::int32_t split) {
    if (r.mode == Network)
        return within_reach(i, r.network_size);
    // In the merged view the network file's records follow the primary file's and count from 0
    // again: with split 3, index 5 is network record 2.
    if (r.mode == Merged && i >= split)
        return within_reach(i - split, r.network_size);
    return within_reach(i, r.primary_size);
}

// A count of the primary file's header, where the merged view puts the
// primary file's records first; 0 when the file holds no header.
std::int32_t primary_count(const Run &r, std::size_t at) {
    if (r.primary == nullptr || r.primary_size < sizeof(IniFileHeader))
        return 0;
    return static_cast<std::int16_t>(fuzz::u16(r.primary + at));
}

// The observer is optional, and calling an empty std::function would throw.
void observe(const Run &r, Read what, std::int32_t index, std::int16_t result, const void *record) {
    if (r.observe)
        r.observe(what, index, result, record);
}

// An unknown argument as hostile as the files: controls, C1 and bytes that
// are not UTF-8.
const char HOSTILE_ARGUMENT[] = "-\x1b[2J\xc2\x9b\xff\xc0\xaf\"\\";

// What the run wrote into the document, to hold it to.
struct Written {
    bool fixed_part = false;     // the fixed part was read
    std::int16_t counts[3] = {}; // its nFonts, nDevices, nOtherApps
    std::vector<bool> lists[3];  // for each read of each list, whether it succeeded
    std::size_t failures = 0;    // failing calls kept
};

// The document from a memory stream; none until the run ends.
class Document {
  public:
    Document() : stream_(open_memstream(&buffer_, &size_)) {
        fuzz::check(stream_ != nullptr, "no memory stream for the document");
        JsonBeginDocument(stream_, true);
    }
    ~Document() {
        if (stream_ != nullptr)
            std::fclose(stream_);
        std::free(buffer_);
    }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    std::string text() {
        std::fclose(stream_);
        stream_ = nullptr;
        return std::string(buffer_, size_);
    }

  private:
    char *buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE *stream_;
};

// Every text that shows U+FFFD carries its bytes beside it, and only such a
// text, in every object of the document.
void check_raw_bytes_kept(const fuzz_json::Value &v) {
    using Kind = fuzz_json::Value::Kind;
    // Array items are searched for objects inside them; a string that is itself an item has no key
    // and so is not held to the rule.
    for (const auto &item : v.items)
        check_raw_bytes_kept(item);
    for (const auto &[key, member] : v.members) {
        check_raw_bytes_kept(member);
        // A companion such as name_hex is not asked for a companion of its own. The length test
        // lets a key that is just _hex count as an ordinary one.
        if (!member.is(Kind::String) ||
            (key.size() > 4 && key.compare(key.size() - 4, 4, "_hex") == 0))
            continue;
        const bool replaced = member.text.find("\xEF\xBF\xBD") != std::string::npos;
        const fuzz_json::Value *hex = v.member(key + "_hex");
        // The comparison works in both directions: with U+FFFD in "name" there must be a string
        // "name_hex", and without it there must be no such string.
        fuzz::check(replaced == (hex != nullptr && hex->is(Kind::String)),
                    "a text shows U+FFFD without its bytes beside it, or the other way round");
    }
}

// The document parses as strict JSON and holds what the run read, in the
// places the report shows it.
void check_document(const std::string &text, const Written &w) {
    using Kind = fuzz_json::Value::Kind;
    fuzz_json::Value doc;
    std::string why;
    if (!fuzz_json::parse(text, &doc, &why)) {
        std::fprintf(stderr, "the JSON document does not parse: %s\n", why.c_str());
        fuzz::check(false, "the JSON document does not parse");
    }
    fuzz::check(!text.empty() && text.back() == '\n', "the document does not end a line");
    fuzz::check(doc.is(Kind::Object), "the document is not an object");
    static const char *const KEYS[] = {"header",  "settings",  "userInfo", "fonts",
                                       "devices", "otherApps", "errors"};
    // The count comes first so that the loop below cannot index past the members. Once the names
    // match too, the member() results dereferenced further down cannot be null.
    fuzz::check(doc.members.size() == std::size(KEYS), "the document's members are not its own");
    for (std::size_t i = 0; i < std::size(KEYS); ++i)
        fuzz::check(doc.members[i].key == KEYS[i], "the document's members are out of order");

    const fuzz_json::Value &header = *doc.member("header");
    fuzz::check(header.is(Kind::Object) == w.fixed_part &&
                    doc.member("settings")->is(Kind::Object) == w.fixed_part &&
                    doc.member("userInfo")->is(Kind::Object) == w.fixed_part,
                "the fixed part is shown exactly when it was read");
    if (w.fixed_part) {
        static const char *const COUNTS[] = {"nFonts", "nDevices", "nOtherApps"};
        // k pairs COUNTS with Written::counts, and further down LISTS with Written::lists, so
        // their orders must agree.
        for (std::size_t k = 0; k < 3; ++k) {
            const fuzz_json::Value *count = header.member(COUNTS[k]);
            fuzz::check(count != nullptr && count->is(Kind::Number) && count->number == w.counts[k],
                        "a count differs from the fixed part's");
        }
    }
    static const char *const LISTS[] = {"fonts", "devices", "otherApps"};
    for (std::size_t k = 0; k < 3; ++k) {
        const fuzz_json::Value &list = *doc.member(LISTS[k]);
        fuzz::check(list.is(Kind::Array) && list.items.size() == w.lists[k].size(),
                    "a list does not hold one entry per read");
        // A failed read must leave null in its place, so that the position in the list still tells
        // which read it was.
        for (std::size_t i = 0; i < list.items.size(); ++i)
            fuzz::check(list.items[i].is(Kind::Object) == w.lists[k][i] &&
                            (w.lists[k][i] || list.items[i].is(Kind::Null)),
                        "a record is not shown exactly when it was read");
    }
    const fuzz_json::Value &errors = *doc.member("errors");
    // The 1 is the unknown argument that end_document adds: two failing calls make three errors.
    fuzz::check(errors.is(Kind::Array) && errors.items.size() == 1 + w.failures,
                "the errors are not the failing calls");
    check_raw_bytes_kept(doc);
}

} // namespace

namespace {

// setview's two writers, the report (to the sink) and the document, told
// alike of each result, as the walk tells them.
template <typename Event, typename... Args>
void tell(Event WalkWriter::*event, const Args &...args) {
    (PAGED_REPORT.*event)(args...);
    (JSON_DOCUMENT.*event)(args...);
}

void failed(Written &w, IniCall call, std::int16_t index, std::int16_t result) {
    tell(&WalkWriter::readFailed, call, index, result);
    ++w.failures;
}

// One list as the walk reads it, but only for the indexes that can still
// tell something (reach): every record past what the file can hold fails
// alike. Each result must be one of the codes.
template <typename Record>
void read_list(const Run &r, Written &w, RecordList list, std::int16_t count,
               const std::function<bool(std::int16_t)> &reach,
               std::int16_t (*read)(std::int16_t, Record *), IniCall call, Read what,
               void (*const WalkWriter::*entry)(const Record *, std::int16_t),
               const std::vector<std::int16_t> &codes) {
    const auto k = static_cast<std::size_t>(list);
    tell(&WalkWriter::beginList, list);
    for (std::int16_t i = 0; i < count; ++i) {
        if (!reach(i))
            continue;
        Record record{};
        std::int16_t result = read(i, &record);
        fuzz::check(std::find(codes.begin(), codes.end(), result) != codes.end(),
                    "a read returned a code it never returns there");
        observe(r, what, i, result, &record);
        if (result != INI_OK)
            failed(w, call, i, result);
        tell(entry, result == INI_OK ? &record : nullptr, i);
        w.lists[k].push_back(result == INI_OK);
    }
    tell(&WalkWriter::endList, list);
}

} // namespace

void run(const Run &r) {
    fuzz::use_sinks();
    const int free_before = fuzz::lowest_free_descriptor();
    // The report goes to the sink; the JSON document, written alongside it
    // from the same records, is read back and checked at the end.
    Document document;
    Written written;
    auto end_document = [&document, &written] {
        JsonBeginErrors();
        JsonUnknownArgument(HOSTILE_ARGUMENT);
        fuzz::check(JsonEndDocument(), "the JSON document could not be written");
        check_document(document.text(), written);
    };

    SetIniMode(r.mode);
    SetIniDirectory(r.program_directory);
    std::int16_t result = r.named_file != nullptr ? OpenOneIniFile(r.named_file) : OpenIniFile();
    if (r.named_file != nullptr)
        fuzz::check(one_of(result, {INI_OK, INI_CANNOT_OPEN, INI_READ_FAILED}),
                    "OpenOneIniFile returned a code of its own");
    else
        fuzz::check(one_of(result, {INI_OK, INI_NOT_FOUND, INI_READ_FAILED, INI_CANNOT_OPEN,
                                    INI_WRONG_KIND}),
                    "OpenIniFile returned a code of its own");
    if (result != INI_OK) {
        tell(&WalkWriter::openFailed,
             r.named_file != nullptr ? IniCall::OpenOneIniFile : IniCall::OpenIniFile, result);
        ++written.failures;
        end_document();
        // What SETVIEW's exit would close.
        CloseIniFile();
        fuzz::check(fuzz::lowest_free_descriptor() == free_before,
                    "a failed open left a file open");
        return;
    }
    const bool merged_network =
        r.mode == Merged && GetIniOpenAttempts().installation == INSTALL_NETWORK;

    IniFixedPart fixed{};
    result = ReadIniFileFixedLen(&fixed);
    fuzz::check(one_of(result, {INI_OK, INI_READ_FAILED}), "ReadIniFileFixedLen: unknown code");
    observe(r, Read::FixedPart, 0, result, &fixed);
    if (result != INI_OK)
        failed(written, IniCall::ReadIniFileFixedLen, NO_INDEX, result);
    written.fixed_part = result == INI_OK;
    written.counts[0] = fixed.Header.nFonts;
    written.counts[1] = fixed.Header.nDevices;
    written.counts[2] = fixed.Header.nOtherApps;
    tell(&WalkWriter::fixedPart, fixed, written.fixed_part);
    tell(&WalkWriter::userInfo, fixed.UserInfo, written.fixed_part);

    // Fonts of the merged view are at most 50, and -1 only there.
    auto font_reach = [&r, merged_network](std::int16_t i) {
        return merged_network ||
               within_reach(i, r.mode == Network ? r.network_size : r.primary_size);
    };
    const std::int32_t device_split = primary_count(r, offsetof(IniFileHeader, nDevices));
    const std::int32_t app_split = primary_count(r, offsetof(IniFileHeader, nOtherApps));
    auto device_reach = [&r, device_split](std::int16_t i) {
        return record_within_reach(r, i, device_split);
    };
    auto app_reach = [&r, app_split](std::int16_t i) {
        return record_within_reach(r, i, app_split);
    };
    const std::vector<std::int16_t> read_codes = {INI_OK, INI_READ_FAILED};
    const std::vector<std::int16_t> font_codes =
        merged_network ? std::vector<std::int16_t>{INI_OK, INI_NOT_FOUND, INI_READ_FAILED}
                       : read_codes;
    read_list(r, written, RecordList::Fonts, fixed.Header.nFonts, font_reach, ReadIniFont,
              IniCall::ReadIniFont, Read::Font, &WalkWriter::font, font_codes);
    read_list(r, written, RecordList::Devices, fixed.Header.nDevices, device_reach, ReadIniDevice,
              IniCall::ReadIniDevice, Read::Device, &WalkWriter::device, read_codes);
    read_list(r, written, RecordList::OtherApps, fixed.Header.nOtherApps, app_reach,
              ReadIniOtherApp, IniCall::ReadIniOtherApp, Read::OtherApp, &WalkWriter::otherApp,
              read_codes);

    result = CloseIniFile();
    tell(&WalkWriter::closed, result);
    fuzz::check(result == INI_OK, "CloseIniFile failed");
    end_document();
    fuzz::check(fuzz::lowest_free_descriptor() == free_before, "CloseIniFile left a file open");
}

std::function<void(Read, std::int32_t, std::int16_t, const void *)>
one_file_oracle(const std::uint8_t *data, std::size_t size) {
    return [data, size](Read what, std::int32_t index, std::int16_t result, const void *record) {
        // The counts of the file's header (the open read it, so it is there).
        IniFileHeader header;
        std::memcpy(&header, data, sizeof header);
        // Where the record lies; a negative count before it leaves it nowhere.
        std::int64_t offset = -1;
        std::int64_t length = 0;
        switch (what) {
        case Read::FixedPart:
            offset = 0;
            length = INI_FIXED_PART_SIZE;
            break;
        case Read::Font:
            offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * index;
            length = INI_FONT_SIZE;
            break;
        case Read::Device:
            if (header.nFonts >= 0)
                offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * header.nFonts +
                         std::int64_t{INI_DEVICE_SIZE} * index;
            length = INI_DEVICE_SIZE;
            break;
        case Read::OtherApp:
            if (header.nFonts >= 0 && header.nDevices >= 0)
                offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * header.nFonts +
                         std::int64_t{INI_DEVICE_SIZE} * header.nDevices +
                         std::int64_t{INI_OTHER_APP_SIZE} * index;
            length = INI_OTHER_APP_SIZE;
            break;
        }
        bool inside = offset >= 0 && offset + length <= static_cast<std::int64_t>(size);
        fuzz::check((result == INI_OK) == inside,
                    inside ? "a record inside the file was not read"
                           : "a read past the file's end reported success");
        if (result != INI_OK)
            return;
        unsigned char bytes[INI_FIXED_PART_SIZE];
        std::memcpy(bytes, record, static_cast<std::size_t>(length));
        // The file holds the user block scrambled; the read gives it in clear.
        if (what == Read::FixedPart)
            for (std::size_t i = 0; i < sizeof(UserInfoRecord); ++i)
                bytes[offsetof(IniFixedPart, UserInfo) + i] ^= USERINFO_MASK;
        fuzz::check(std::memcmp(bytes, data + offset, static_cast<std::size_t>(length)) == 0,
                    "a record differs from the file's bytes at its offset");
    };
}

} // namespace ini_fuzz
