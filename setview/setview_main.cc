// SPDX-License-Identifier: ISC
#include "setview_driver.h"

#include <cstdlib>

// Runs SetviewMain on the arguments and exits with its return value.
int main(int argc, char **argv) {
    std::exit(SetviewMain(argc, argv));
}
