// SPDX-License-Identifier: ISC
#include "dosenv_output_walk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Walks an output's name one component at a time to the entry it ends at, without opening that
// entry. output_walk keeps its place in place->dir_fd, the directory reached, and in rest, the
// text still to walk. A directory moves the descriptor on through enter; an ordinary symbolic link
// is expanded by splice_link, which rewrites rest for the loop to start on again. Refusals go
// through refuse, which closes the descriptor; with the other results the caller owns it. rest and
// link_text are shared by all calls, so one walk must end before another starts.
constexpr int MOST_LINKS_FOLLOWED = 40; // as the kernel's own limit

char rest[PATH_MAX];      // what is left of the name to walk
char link_text[PATH_MAX]; // a link's text with that rest behind it

bool in_proc(int dir_fd) {
    struct statfs fs;
    return fstatfs(dir_fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Moves the walk into the directory at name, opened relative to *dir_fd
// (follow: the kernel follows a link of /proc there).
bool enter(int *dir_fd, const char *name, bool follow) {
    // O_PATH needs no read permission on the directory. With O_NOFOLLOW, a directory swapped for a
    // link since it was examined makes the open fail instead of leading elsewhere.
    int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    int next = openat(*dir_fd, name, flags);
    if (next < 0)
        return false;
    // The old descriptor is closed only once the new one is open, so after a failure *dir_fd is
    // still valid for refuse to close.
    close(*dir_fd);
    *dir_fd = next;
    return true;
}

// Puts the link's text in front of what is left of the name.
bool splice_link(int dir_fd, const char *link, const char *after) {
    ssize_t n = readlinkat(dir_fd, link, link_text, sizeof link_text);
    if (n < 0)
        return false;
    if (n == 0) {
        errno = ENOENT; // an empty link leads nowhere
        return false;
    }
    std::size_t length = static_cast<std::size_t>(n);
    std::size_t after_length = std::strlen(after);
    // Leaves room for the slash and the final NUL: "logs" before "a.txt" takes 4 + 1 + 5
    // characters and the NUL. A link text that filled the buffer, and so may be cut short, is
    // refused here too.
    if (length + 1 + after_length >= sizeof link_text) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (after_length > 0)
        link_text[length++] = '/';
    // after points into rest, so the new name is put together in link_text before rest is
    // overwritten.
    std::memcpy(link_text + length, after, after_length + 1);
    std::memcpy(rest, link_text, length + after_length + 1);
    return true;
}

// The directory a name (or a link's text) starts from.
int start_of(const char *path) {
    return open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

OutputEnd refuse(OutputPlace *place, int *error, int reason) {
    *error = reason;
    if (place->dir_fd >= 0)
        close(place->dir_fd);
    place->dir_fd = -1;
    return OutputEnd::Refused;
}

} // namespace

bool output_entry_trusted(const struct stat *dir, const struct stat *entry) {
    // In a directory of mode 1777 owned by uid 0, a process of uid 1000 accepts entries of uid 0
    // or 1000, but not one of uid 1001.
    bool shared = (dir->st_mode & S_ISVTX) != 0 && (dir->st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !shared || entry->st_uid == geteuid() || entry->st_uid == dir->st_uid;
}

OutputEnd output_walk(const char *name, OutputPlace *place, int *error) {
    place->dir_fd = -1;
    std::size_t length = std::strlen(name);
    if (length == 0)
        return refuse(place, error, ENOENT);
    if (length >= sizeof rest)
        return refuse(place, error, ENAMETOOLONG);
    if (name[length - 1] == '/')
        return refuse(place, error, EISDIR); // "out/" names a directory
    std::memcpy(rest, name, length + 1);
    place->dir_fd = start_of(rest);
    if (place->dir_fd < 0)
        return refuse(place, error, errno);

    int links = 0;
    const char *at = rest;
    for (;;) {
        while (*at == '/')
            ++at;
        const char *end = std::strchr(at, '/');
        std::size_t size = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (size == 0)
            return refuse(place, error, EISDIR); // the root itself
        if (size > NAME_MAX)
            return refuse(place, error, ENAMETOOLONG);
        char component[NAME_MAX + 1];
        std::memcpy(component, at, size);
        component[size] = '\0';
        const char *after = at + size;
        while (*after == '/')
            ++after;
        bool last = *after == '\0';

        if (std::strcmp(component, ".") == 0 || std::strcmp(component, "..") == 0) {
            if (last)
                return refuse(place, error, EISDIR);
            // ".." is opened from the directory reached, so behind a link it means the parent of
            // the link's target.
            if (component[1] == '.' && !enter(&place->dir_fd, "..", false))
                return refuse(place, error, errno);
            at = after;
            continue;
        }

        struct stat entry;
        if (fstatat(place->dir_fd, component, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last component may be missing; a missing directory on the way is an error.
            if (errno != ENOENT || !last)
                return refuse(place, error, errno);
            if (fstat(place->dir_fd, &place->dir) != 0)
                return refuse(place, error, errno);
            std::memcpy(place->base, component, size + 1);
            return OutputEnd::Missing;
        }

        if (S_ISLNK(entry.st_mode)) {
            if (in_proc(place->dir_fd)) {
                if (last) {
                    if (fstat(place->dir_fd, &place->dir) != 0)
                        return refuse(place, error, errno);
                    std::memcpy(place->base, component, size + 1);
                    return OutputEnd::ProcLink;
                }
                if (!enter(&place->dir_fd, component, true))
                    return refuse(place, error, errno);
                at = after;
                continue;
            }
            if (fstat(place->dir_fd, &place->dir) != 0)
                return refuse(place, error, errno);
            if (!output_entry_trusted(&place->dir, &entry))
                return refuse(place, error, OUTPUT_LINK_OF_ANOTHER_USER);
            // The 41st link is refused, which ends a loop of links.
            if (++links > MOST_LINKS_FOLLOWED)
                return refuse(place, error, ELOOP);
            if (!splice_link(place->dir_fd, component, after))
                return refuse(place, error, errno);
            // A relative link goes on from the directory that holds it; an absolute one starts
            // again at the root.
            if (rest[0] == '/') {
                close(place->dir_fd);
                place->dir_fd = start_of(rest);
                if (place->dir_fd < 0)
                    return refuse(place, error, errno);
            }
            // rest has been rewritten, so the old positions in it no longer mean anything.
            at = rest;
            continue;
        }

        if (last) {
            if (S_ISDIR(entry.st_mode))
                return refuse(place, error, EISDIR);
            if (fstat(place->dir_fd, &place->dir) != 0)
                return refuse(place, error, errno);
            place->entry = entry;
            std::memcpy(place->base, component, size + 1);
            return OutputEnd::Existing;
        }
        if (!S_ISDIR(entry.st_mode))
            return refuse(place, error, ENOTDIR);
        if (!enter(&place->dir_fd, component, false))
            return refuse(place, error, errno);
        at = after;
    }
}
