// SPDX-License-Identifier: ISC
#include "pressa_cli.h"

// Hands the command line to pressa_main and returns its result as the exit status.
int main(int argc, char **argv) {
    return pressa_main(argc, argv);
}
