// SPDX-License-Identifier: ISC
#include "unpressa_cli.h"

// The returned code becomes the process's exit status unchanged.
int main(int argc, char **argv) {
    return unpressa_main(argc, argv);
}
