// SPDX-License-Identifier: ISC
// The report that setview prints, rebuilt from a -json document of the same
// run and the events of the walk: the walk gives what came in which order,
// the document every value. A test that compares the rebuilt report with
// the real one byte for byte holds each of the document's entries to the
// report's messages for the same event, and through them the two writers
// to each other.
#pragma once

#include "json_document.h"
#include "walk_recorder.h"

#include <string>
#include <vector>

namespace setview_json {

// How the report of the same file was asked for.
struct ReportRun {
    bool usage = false;     // started with no arguments at all
    bool user_info = false; // -info
    int code_page = 437;    // what the texts were converted from
};

std::string report_from(Document &document, const ReportRun &run,
                        const std::vector<setview_test::WalkEvent> &events);

} // namespace setview_json
