// SPDX-License-Identifier: ISC
#include "dosenv_start.h"

// The arguments are the bytes that the program was given.
int main(int argc, char **argv) {
    return dosenv_program_start(argc, argv);
}
