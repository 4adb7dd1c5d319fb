// SPDX-License-Identifier: ISC
// The configuration library on a single-user installation whose
// BRSINGLE.INI holds arbitrary bytes, as "setview" in its directory reads
// it, and the report over what it returned.
#include "fuzz_target.h"
#include "ini_run.h"

#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The folder holds no BRNET.INI: the network installation is looked for
    // and not found, then the single-user one is opened.
    static const std::string directory = fuzz::scratch().path() + "/single/";
    fuzz::write_file("single/BRSINGLE.INI", data, size);
    ini_fuzz::Run run;
    run.program_directory = directory.c_str();
    run.mode = Merged;
    run.primary = data;
    run.primary_size = size;
    run.observe = ini_fuzz::one_file_oracle(data, size);
    ini_fuzz::run(run);
    return 0;
}
