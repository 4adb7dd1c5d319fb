// SPDX-License-Identifier: ISC
// The bundled sample installation (samples/install/): a network installation
// with one user's own file in a directory of her own, a single-user
// installation and an empty template.
#pragma once

#include "ini_fixture.h"

#include <string>
#include <vector>

namespace testkit::ini {

struct SampleFile {
    std::string path; // relative to the installation's root
    Description description;
};

std::vector<SampleFile> sample_install();

// Writes every file of the sample installation under root.
void write_sample_install(const std::string &root);

} // namespace testkit::ini
