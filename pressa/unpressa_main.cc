// SPDX-License-Identifier: ISC
#include "dosenv_start.h"
#include "unpressa_cli.h"

// Hands the program start to unpressa_main and returns its exit code.
int dosenv_program_start(int argc, char **argv) {
    return unpressa_main(argc, argv);
}
