// SPDX-License-Identifier: ISC
// setview's walk of an installation run inside the test, into a writer that
// records what it is told: the order of the calls and their results, as
// both of setview's writers are told them. Tests hold the report and the
// document to each other through these events, not through a copy of the
// walk's sequence.
#pragma once

#include "installation_walk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace setview_test {

// One thing a writer was told (the members that mean something for its kind).
struct WalkEvent {
    enum class Kind {
        ExtractPathFailed,
        OpenFailed,
        ReadFailed,
        FixedPart,
        UserInfo,
        BeginList,
        Record, // a font, a device or an other application
        EndList,
        Closed,
    };
    Kind kind;
    IniCall call = IniCall::ExtractPath; // of a failure
    RecordList list = RecordList::Fonts; // of a list or a record
    std::int16_t index = NO_INDEX;       // of a failure or a record
    std::int16_t result = 0;             // of a failure or the close
    bool read = false;                   // of the fixed part, the user section or a record
};

// Where the walk runs: the current directory, and BRUSER (unset when empty).
struct WalkPlace {
    std::string cwd;
    std::string bruser;
};

// The walk that setview makes for these arguments (the last file name,
// -info in any case; nothing else changes what it reads) when started by
// that path, in that place; what it told its writer, in order. The current
// directory and BRUSER are restored after it.
std::vector<WalkEvent> walk_events(const std::string &program, const std::vector<std::string> &args,
                                   const WalkPlace &place);

} // namespace setview_test
