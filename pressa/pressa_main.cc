// SPDX-License-Identifier: ISC
#include "dosenv_start.h"
#include "pressa_cli.h"

// Passes the arguments on to pressa_main unchanged and returns its result.
int dosenv_program_start(int argc, char **argv) {
    return pressa_main(argc, argv);
}
