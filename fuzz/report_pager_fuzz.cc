// SPDX-License-Identifier: ISC
// FAULTS on an error report of arbitrary bytes, from its command line to
// its end: the line handling, file heading lines and paging, without a
// terminal (every wait ends at once) and with the output to a sink.
//
// Input: one byte for the mode argument (none, "1" ordinary, "0" slide
// show), then the report.
#include "fuzz_target.h"

#include "fuzz_support.h"

#include "dosenv_console.h"
#include "faults.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A catalogue whose every text is full of conversions: shown as a format,
// any of them would read or write through arguments that are not there.
std::string catalogue() {
    std::string s;
    char line[64];
    for (int i = 0; i < 53; ++i) {
        std::snprintf(line, sizeof line, "M%d %%s%%n%%x text %d %%%%\r\n", i, i);
        s += line;
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string program = [] {
        fuzz::use_sinks();
        dosenv_console_detach();
        std::string texts = catalogue();
        fuzz::write_file("init.err", reinterpret_cast<const uint8_t *>(texts.data()), texts.size());
        return fuzz::scratch().at("faults");
    }();
    if (size < 1)
        return 0;
    std::string report = fuzz::write_file("report.err", data + 1, size - 1);
    const int free_before = fuzz::lowest_free_descriptor();

    static const char *const modes[] = {nullptr, "1", "0"};
    const char *mode = modes[data[0] % 3];
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(report.c_str()),
                    const_cast<char *>(mode), nullptr};
    linenum = 0; // as at the program's start
    int status = faults_main(mode != nullptr ? 3 : 2, argv);
    fuzz::check(status == 0, "FAULTS ended with a status other than 0");
    fuzz::check(infile == nullptr && fuzz::lowest_free_descriptor() == free_before,
                "the report was left open");
    return 0;
}
