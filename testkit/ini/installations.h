// SPDX-License-Identifier: ISC
// The files that the tests of the library and of setview share: a file of
// any kind with a user and records in every list, and a network
// installation whose two files differ in every field, so that a test sees
// which file each field and record of the merged view comes from.
#pragma once

#include "ini_fixture.h"

namespace testkit::ini {

// The kind's file (describe) with a user, both speed keys, two fonts, two
// devices and one other application, their numbers at the ends of their
// fields where a report could cut them.
Description with_records(Kind kind);

struct NetworkPair {
    Description user;    // BRUSER.INI: Alice's own
    Description network; // BRNET.INI
};

// The user has a font of her own (DirIdx 1), one that the network lists
// too, and one that the network has dropped; the merged view shows four
// fonts, 1 + 2 devices and 2 + 1 other applications.
NetworkPair network_pair();

} // namespace testkit::ini
