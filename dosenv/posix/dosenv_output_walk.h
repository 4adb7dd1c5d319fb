// SPDX-License-Identifier: ISC
// Where an output's name leads: the directory that holds the file it names,
// held open, and the file's name in that directory.
//
// The name is walked one component at a time, each directory opened
// relative to the one before, so that nothing renamed or replaced meanwhile
// can send the walk elsewhere. Every symbolic link met on the way, in any
// component, is followed as the kernel follows it, but only where the
// kernel's protection of shared directories would let it be followed: a
// link that lies in a sticky directory that its group or others may write,
// and that belongs neither to the user nor to the directory's owner, is
// refused, however the machine's own protection is set. The links of /proc
// (/proc/self, /proc/PID/fd/N) stand for open files rather than paths: the
// kernel follows those itself, and a last component that is one is handed
// back unfollowed.
#pragma once

#include <climits>
#include <sys/stat.h>

// What output_walk found at the end of the name.
enum class OutputEnd {
    Refused,  // the name cannot lead to an output; the reason is in *error
    Existing, // a file (not a link) of that name, described by *entry
    Missing,  // nothing of that name yet: an output made there is new
    ProcLink, // a link of /proc, for the kernel to follow
};

// The end of a walk. dir_fd is the directory (opened with O_PATH), held by
// the caller once the walk returns it (-1 after a refusal); dir describes
// it and base is the last component's name in it.
struct OutputPlace {
    int dir_fd = -1;
    struct stat dir {};
    struct stat entry {}; // for OutputEnd::Existing
    char base[NAME_MAX + 1] = "";
};

// The reason of a refused link (otherwise the reasons are errno values).
constexpr int OUTPUT_LINK_OF_ANOTHER_USER = -2;

// Follows name to its end. A name ending in "/", or whose end is a
// directory, is refused with EISDIR.
OutputEnd output_walk(const char *name, OutputPlace *place, int *error);

// Whether an entry of a directory may be trusted there: the directory is
// not one that others may write and only the sticky bit protects (/tmp),
// or the entry belongs to the user or to the directory's owner.
bool output_entry_trusted(const struct stat *dir, const struct stat *entry);
