// SPDX-License-Identifier: ISC
// The configuration library on one named file of arbitrary bytes, as
// "setview FILE" reads it, and the report over what it returned.
#include "fuzz_target.h"
#include "ini_run.h"

#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string directory = fuzz::scratch().path() + "/";
    std::string file = fuzz::write_file("ONE.INI", data, size);
    ini_fuzz::Run run;
    run.program_directory = directory.c_str();
    run.named_file = file.c_str();
    run.mode = OneFile;
    run.primary = data;
    run.primary_size = size;
    run.observe = ini_fuzz::one_file_oracle(data, size);
    ini_fuzz::run(run);
    return 0;
}
