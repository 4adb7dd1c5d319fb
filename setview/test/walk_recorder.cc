// SPDX-License-Identifier: ISC
#include "walk_recorder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace setview_test {

namespace {

using Kind = WalkEvent::Kind;

// walk_events points this at its own vector just for the WalkInstallation call, since the
// callbacks get no context argument to carry it. Outside that call it is null and add must not
// run; two walks at once would share it.
std::vector<WalkEvent> *Recording = nullptr; // the walk's events so far

void add(WalkEvent event) {
    Recording->push_back(event);
}

void extract_path_failed(const char *, std::int16_t result) {
    add({.kind = Kind::ExtractPathFailed, .call = IniCall::ExtractPath, .result = result});
}
void open_failed(IniCall call, std::int16_t result) {
    add({.kind = Kind::OpenFailed, .call = call, .result = result});
}
void read_failed(IniCall call, std::int16_t index, std::int16_t result) {
    add({.kind = Kind::ReadFailed, .call = call, .index = index, .result = result});
}
void fixed_part(const IniFixedPart &, bool read) {
    add({.kind = Kind::FixedPart, .read = read});
}
void user_info(const UserInfoRecord &, bool read) {
    add({.kind = Kind::UserInfo, .read = read});
}
void begin_list(RecordList list) {
    add({.kind = Kind::BeginList, .list = list});
}
void end_list(RecordList list) {
    add({.kind = Kind::EndList, .list = list});
}
// The pointer is only compared with null, never followed: null is recorded as read = false, and
// the event still takes its place in the order. The list tells fonts, devices and other
// applications apart, as all three share one kind.
void record(RecordList list, const void *record, std::int16_t index) {
    add({.kind = Kind::Record, .list = list, .index = index, .read = record != nullptr});
}
void font(const BitFontRecord *font, std::int16_t index) {
    record(RecordList::Fonts, font, index);
}
void device(const OutputDevRecord *device, std::int16_t index) {
    record(RecordList::Devices, device, index);
}
void other_app(const OtherAppRecord *app, std::int16_t index) {
    record(RecordList::OtherApps, app, index);
}
void closed(std::int16_t result) {
    add({.kind = Kind::Closed, .call = IniCall::CloseIniFile, .result = result});
}

// The functions are matched to WalkWriter's members by position. begin_list and end_list have the
// same signature, so swapping them would compile and record the lists inside out.
const WalkWriter RECORDER = {extract_path_failed, open_failed, read_failed, fixed_part,
                             user_info,           begin_list,  font,        device,
                             other_app,           end_list,    closed};

// Copies the value, because a later setenv or unsetenv may invalidate the pointer that getenv
// returns. An unset variable gives nullopt, apart from one set to an empty string, so that
// set_variable can restore either state.
std::optional<std::string> variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void set_variable(const char *name, const std::optional<std::string> &value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

std::vector<WalkEvent> walk_events(const std::string &program, const std::vector<std::string> &args,
                                   const WalkPlace &place) {
    WalkSettings settings = {program.c_str(), nullptr, Merged, false};
    for (const std::string &argument : args) {
        std::string lower = argument;
        // Folds ASCII letters only, whatever the locale: "-INFO" and "-Info" both become "-info".
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        if (lower == "-info") {
            settings.userInfoWanted = true;
        } else if (argument.empty() || argument[0] != '-') {
            // Each later name replaces the one before, and an empty argument counts as a name:
            // "a.ini", "-x", "b.ini" leaves b.ini with OneFile. The pointer borrows from args,
            // which outlives settings.
            settings.namedFile = argument.c_str();
            settings.readMode = OneFile;
        }
    }

    const std::filesystem::path previous_cwd = std::filesystem::current_path();
    const std::optional<std::string> previous_bruser = variable("BRUSER");
    std::filesystem::current_path(place.cwd);
    set_variable("BRUSER", place.bruser.empty() ? std::nullopt : std::optional(place.bruser));

    std::vector<WalkEvent> events;
    Recording = &events;
    WalkInstallation(settings, RECORDER);
    Recording = nullptr;

    std::filesystem::current_path(previous_cwd);
    set_variable("BRUSER", previous_bruser);
    return events;
}

} // namespace setview_test
