// SPDX-License-Identifier: ISC
// How FAULTS ends from inside a call (a failed catalogue lookup). A module of
// its own, so that a test tool can link its own faults_exit in its place.
#include "faults.h"

#include <cstdlib>

void faults_exit(int status) {
    std::exit(status);
}
