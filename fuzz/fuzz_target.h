// SPDX-License-Identifier: ISC
// The entry point every fuzz target defines: libFuzzer calls it with each
// input it makes, the replay main with each saved input.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
