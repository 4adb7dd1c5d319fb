// SPDX-License-Identifier: ISC
// Directories of the system (the configuration directories above all)
// replaced by folders of the test's own, in a private mount namespace, so
// that the machine's own directories are never read or touched. As root the
// namespace is a mount namespace of its own; for an ordinary user it comes
// with a user namespace of its own, where the kernel allows one, in which
// the user's ids map to themselves (the user stays who it was, and gets no
// privilege outside).
#pragma once

#include "testkit/skip.h"

#include <string>
#include <vector>

namespace testkit {

class PrivateMounts {
  public:
    // folder bound on target. Where target does not exist, an overlay on its
    // nearest existing parent makes it there, for the namespace alone, with
    // its working files in scratch (an empty folder of the test's own).
    void put_folder_on(const std::string &target, const std::string &folder,
                       const std::string &scratch);
    // An empty folder that nothing may be written into (a read-only tmpfs)
    // on target, where target exists; nothing where it does not.
    void hide(const std::string &target);
    bool empty() const { return steps_.empty(); }

    // Enters a new namespace and makes the mounts, in the calling process,
    // which must have a single thread (a child just forked, or a test's main
    // at its start); it allocates nothing. 0, or the errno of the step that
    // failed, which *failed then names.
    int enter(const char **failed) const;

  private:
    enum class Kind { write_id_map, make_directory, mount };
    struct Step {
        Kind kind;
        std::string path;   // the file, directory or mount target
        std::string source; // a mount's source; an id map's text
        std::string type;   // a mount's filesystem type
        unsigned long flags = 0;
        std::string data; // a mount's options
        std::string what; // the step, for a message
    };
    // The new namespace's own steps, before the first mount.
    void begin();
    std::vector<Step> steps_;
};

// Why this machine does not let a test put a folder on target for one run
// of a program (no namespace to be had, mounts refused); empty when it does.
std::string why_no_private_mounts(const std::string &target);

// The configuration directories the programs under test would look in: the
// build's and the Debian package's.
const std::vector<std::string> &config_dirs();

// Hides each configuration directory that exists behind an empty folder for
// this process and every program it starts: called by the tests' main
// before anything else. Afterwards the process holds no privilege the
// namespace gave it.
void hide_config_dirs();

// Why the tests of this process could see what the machine's configuration
// directories hold (they exist, and could not be hidden); empty when they
// cannot.
const std::string &why_config_dirs_visible();

} // namespace testkit

// In a test whose outcome depends on what the configuration directories
// hold (a catalogue or an installation that must not be found): skips it,
// saying why, where the machine's could not be hidden.
#define TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN()                                                   \
    TESTKIT_SKIP_WHERE(testkit::why_config_dirs_visible())
