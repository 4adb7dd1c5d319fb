// SPDX-License-Identifier: ISC
#include "dosenv_start.h"
#include "faults.h"

// Passes the arguments on unchanged and returns whatever faults_main returns.
int dosenv_program_start(int argc, char **argv) {
    return faults_main(argc, argv);
}
