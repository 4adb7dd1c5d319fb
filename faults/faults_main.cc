// SPDX-License-Identifier: ISC
#include "faults.h"

// Its return value is the exit status; faults_exit can end the program sooner.
int main(int argc, char **argv) {
    return faults_main(argc, argv);
}
