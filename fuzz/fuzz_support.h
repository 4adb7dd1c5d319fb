// SPDX-License-Identifier: ISC
// What every fuzz target of the programs needs around its calls: output to
// a sink and input at its end, so that nothing reaches or waits for a
// terminal; one scratch folder per process for the files made of each input;
// and checks that stop the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testkit/scratch_dir.h"

namespace fuzz {

// Points standard input and standard output at /dev/null (once): messages
// go nowhere, and a wait for a keystroke meets the end of the input at once.
// libFuzzer's own messages go to standard error and stay.
void use_sinks();

// The process's scratch folder, made on first use and removed at exit.
const testkit::ScratchDir &scratch();

// Writes the bytes into a file of the scratch folder (its folders made as
// needed); returns its path.
std::string write_file(const std::string &name, const std::uint8_t *data, std::size_t size);

// The lowest file descriptor not in use: the same before and after a run
// unless the run left a file open.
int lowest_free_descriptor();

// Stops the run (abort, which the fuzzer reports) when the condition fails.
void check(bool condition, const char *what);

// A little-endian 16-bit number from two bytes.
inline std::uint16_t u16(const std::uint8_t *bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

} // namespace fuzz
