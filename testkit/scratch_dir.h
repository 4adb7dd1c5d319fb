// SPDX-License-Identifier: ISC
// A temporary directory for one test, removed with everything in it when the
// test ends. The readers of its files (file_contents.h) come with it.
#pragma once

#include "file_contents.h"

#include <string>

namespace testkit {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    // The full path of a name inside the directory.
    std::string at(const std::string &name) const { return path_ + "/" + name; }
    // Writes a file (creating parent directories) and returns its full path.
    std::string write(const std::string &name, const std::string &bytes) const;
    // Creates a directory (and its parents) and returns its full path.
    std::string mkdir(const std::string &name) const;

  private:
    std::string path_;
};

} // namespace testkit
