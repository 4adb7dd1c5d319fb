// SPDX-License-Identifier: ISC
// Writes the sample installation: make_sample_install ROOT
// (scripts regenerate samples/install/ with it; a test checks that the
// checked-in files are what it writes).
#include "sample_install.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_install ROOT\n");
        return 1;
    }
    try {
        testkit::ini::write_sample_install(argv[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_sample_install: %s\n", e.what());
        return 1;
    }
    return 0;
}
