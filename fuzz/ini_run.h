// SPDX-License-Identifier: ISC
// The configuration library driven the way SETVIEW's walk drives it, over
// files a fuzzer wrote: open, the fixed part, every record, close, each
// result told to both of SETVIEW's writers, the paged report (to the sink)
// and the JSON document of -json, which must parse as strict JSON and hold
// exactly what was read. Unlike the walk, it reads past a file's end only
// as far as a read can still tell something new.
#pragma once

#include "inilib.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ini_fuzz {

enum class Read { FixedPart, Font, Device, OtherApp };

struct Run {
    const char *program_directory = ""; // where BRNET.INI and BRSINGLE.INI are looked for
    const char *named_file = nullptr;   // OpenOneIniFile of it, else OpenIniFile
    std::int16_t mode = Merged;
    // The primary file's bytes (its header counts the records that the
    // merged view takes from it first) and the sizes of the primary and the
    // network file: record numbers past what a file of that size can hold
    // all fail alike, and only the first of them is read.
    const std::uint8_t *primary = nullptr;
    std::size_t primary_size = 0;
    std::size_t network_size = 0;
    // Called with every read's index, result and record.
    std::function<void(Read, std::int32_t, std::int16_t, const void *)> observe;
};

// The run (each open sets all that the reads use, so nothing of one run
// reaches the next). Stops the process (the fuzzer's
// finding) when an operation returns a code it never returns, the run
// leaves a file open, or the JSON document fails its checks.
void run(const Run &run);

// An observer for a run over one file's bytes (a named file, or the file of
// a single-user installation): every read succeeds exactly when its record
// lies inside the file, and then gives the file's bytes there, the user
// block in clear.
std::function<void(Read, std::int32_t, std::int16_t, const void *)>
one_file_oracle(const std::uint8_t *data, std::size_t size);

} // namespace ini_fuzz
