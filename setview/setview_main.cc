// SPDX-License-Identifier: ISC
#include "dosenv_start.h"
#include "setview_driver.h"

#include <cstdlib>

// Passes SetviewMain's result to std::exit, flushing stdio, instead of returning it.
int dosenv_program_start(int argc, char **argv) {
    std::exit(SetviewMain(argc, argv));
}
