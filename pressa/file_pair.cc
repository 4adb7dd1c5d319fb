// SPDX-License-Identifier: ISC
#include "file_pair.h"

#include "dosenv_signals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// How the output reaches its name.
enum class Way {
    None,    // nothing prepared
    Replace, // a temporary file beside it, renamed onto it at the end
    InPlace, // the existing file itself, truncated first
    Through, // a device, a FIFO or an open descriptor, written as it is
};

constexpr int MOST_LINKS_FOLLOWED = 40; // as the kernel's own limit
constexpr int TEMP_ATTEMPTS = 100;
constexpr std::size_t TEMP_SUFFIX = 6; // random letters after ".NAME."

Way way = Way::None;
int error_code;                    // the reason of the latest failure
int existing_fd = -1;              // the output opened by output_prepare, or -1
int out_fd = -1;                   // what the run writes to, once created
char target[PATH_MAX];             // where the output ends up, links resolved
char target_dir[PATH_MAX];         // the directory of target
std::size_t target_base;           // where target's last component starts
mode_t output_mode;                // permission bits of a new output
bool exact_mode;                   // output_mode is the input's, not the umask's
char temp_name[PATH_MAX];          // the temporary file, while temp_exists
volatile sig_atomic_t temp_exists; // temp_name is ours to remove
volatile sig_atomic_t cut_fd = -1; // an output written in place, to cut on a signal

// The cleanup when a signal ends the run: runs from the signal itself, so
// only async-signal-safe calls. Creating, renaming and removing the
// temporary file happen with the signals held, so that this always knows
// whether the file exists.
void remove_unfinished_output() {
    if (temp_exists)
        unlink(temp_name);
    if (cut_fd >= 0) {
        int ignored = ftruncate(cut_fd, 0);
        (void)ignored;
    }
}

bool fail_with(int error) {
    error_code = error;
    return false;
}

bool copy_text(char *to, std::size_t size, const char *from) {
    std::size_t n = std::strlen(from);
    if (n >= size)
        return false;
    std::memcpy(to, from, n + 1);
    return true;
}

// Splits target into target_dir (".", "/" or everything before the last
// slash) and target_base.
void split_target() {
    const char *slash = std::strrchr(target, '/');
    if (slash == nullptr) {
        copy_text(target_dir, sizeof target_dir, ".");
        target_base = 0;
        return;
    }
    std::size_t dir_length = static_cast<std::size_t>(slash - target);
    if (dir_length == 0)
        dir_length = 1; // the root directory
    std::memcpy(target_dir, target, dir_length);
    target_dir[dir_length] = '\0';
    target_base = static_cast<std::size_t>(slash - target) + 1;
}

bool same_file(const struct stat *a, const struct stat *b) {
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// Whether dir is this process's own list of descriptors (/proc/self/fd).
bool is_own_descriptor_dir(const char *dir) {
    struct stat info, own;
    if (stat(dir, &info) != 0)
        return false;
    return (stat("/proc/self/fd", &own) == 0 && same_file(&info, &own)) ||
           (stat("/proc/thread-self/fd", &own) == 0 && same_file(&info, &own));
}

bool parse_descriptor(const char *text, int *descriptor) {
    if (*text == '\0')
        return false;
    long value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value > INT_MAX / 10)
            return false;
        value = value * 10 + (*c - '0');
    }
    if (value > INT_MAX)
        return false;
    *descriptor = static_cast<int>(value);
    return true;
}

enum class Found {
    Refused,       // the name cannot be an output; error_code says why
    Path,          // target is a file, a device, a FIFO, or nothing yet
    OwnDescriptor, // the name leads to one of this process's descriptors
    ProcLink,      // a link of /proc that only the kernel can follow
};

Found refuse(int error) {
    error_code = error;
    return Found::Refused;
}

// Follows the symbolic links of the output's name to the file they lead to.
// The links of /proc (/dev/stdout leads to /proc/self/fd/1) name open files,
// pipes and terminals rather than paths, and are not followed as text.
Found resolve_output(const char *name, int *descriptor) {
    if (*name == '\0')
        return refuse(ENOENT);
    if (!copy_text(target, sizeof target, name))
        return refuse(ENAMETOOLONG);
    for (int hops = 0;; ++hops) {
        split_target();
        if (target[target_base] == '\0')
            return refuse(EISDIR); // "out/" names a directory
        struct stat info;
        if (lstat(target, &info) != 0) {
            if (errno == ENOENT)
                return Found::Path;
            return refuse(errno);
        }
        if (!S_ISLNK(info.st_mode))
            return Found::Path;
        struct statfs fs;
        if (statfs(target_dir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) {
            if (is_own_descriptor_dir(target_dir) &&
                parse_descriptor(target + target_base, descriptor))
                return Found::OwnDescriptor;
            return Found::ProcLink;
        }
        if (hops == MOST_LINKS_FOLLOWED)
            return refuse(ELOOP);
        char link[PATH_MAX];
        ssize_t n = readlink(target, link, sizeof link - 1);
        if (n < 0)
            return refuse(errno);
        link[n] = '\0';
        if (link[0] == '/') {
            copy_text(target, sizeof target, link);
            continue;
        }
        // A relative link is read from the link's own directory.
        char joined[PATH_MAX];
        int length = std::snprintf(joined, sizeof joined, "%s/%s", target_dir, link);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof joined)
            return refuse(ENAMETOOLONG);
        copy_text(target, sizeof target, joined);
    }
}

// Keeps fd as the output unless it leads to the input.
bool take_existing(int fd, const struct stat *input_info, struct stat *info) {
    if (fstat(fd, info) != 0)
        error_code = errno;
    else if (same_file(info, input_info))
        error_code = FILE_IS_THE_INPUT;
    else {
        existing_fd = fd;
        return true;
    }
    close(fd);
    return false;
}

// An output that is written through the open descriptor fd, never renamed,
// truncated or removed.
bool prepare_through(int fd, const struct stat *input_info) {
    struct stat info;
    if (!take_existing(fd, input_info, &info))
        return false;
    way = Way::Through;
    return true;
}

bool prepare_descriptor(int descriptor, const struct stat *input_info) {
    int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0)
        return fail_with(errno);
    if ((flags & O_ACCMODE) == O_RDONLY)
        return fail_with(EBADF);
    // A copy of it, so that closing the output leaves the descriptor itself
    // open (standard output still takes the messages).
    int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fail_with(errno);
    return prepare_through(fd, input_info);
}

bool prepare_path(const struct stat *input_info) {
    // Opening does not truncate, so an existing file is looked at unharmed;
    // O_NONBLOCK keeps a FIFO without a reader from holding the run here.
    int fd = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO) // a FIFO: wait for its reader, as a write would
        fd = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return fail_with(errno);
        struct stat dir;
        if (stat(target_dir, &dir) != 0)
            return fail_with(errno);
        if (!S_ISDIR(dir.st_mode))
            return fail_with(ENOTDIR);
        way = Way::Replace;
        return true;
    }
    struct stat info;
    if (!take_existing(fd, input_info, &info))
        return false;
    if (!S_ISREG(info.st_mode)) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        way = Way::Through;
    } else {
        // A rename would leave the other hard links with the old contents.
        way = info.st_nlink > 1 ? Way::InPlace : Way::Replace;
    }
    return true;
}

// Six letters and digits, as random as the system gives them.
void random_suffix(char *out) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[TEMP_SUFFIX];
    if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix =
            static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 16);
        for (unsigned char &n : noise) {
            n = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    for (std::size_t i = 0; i < TEMP_SUFFIX; ++i)
        out[i] = letters[noise[i] % (sizeof letters - 1)];
    out[TEMP_SUFFIX] = '\0';
}

// Forms target_dir/.NAME.XXXXXX, with NAME cut short where the whole would
// not fit in a file name.
bool form_temp_name() {
    const char *base = target + target_base;
    std::size_t dir_length = std::strlen(target_dir);
    std::size_t base_length = std::strlen(base);
    std::size_t room = NAME_MAX - 2 - TEMP_SUFFIX; // the two dots
    if (base_length > room)
        base_length = room;
    if (dir_length + 1 + 1 + base_length + 1 + TEMP_SUFFIX >= sizeof temp_name)
        return false;
    char *at = temp_name;
    std::memcpy(at, target_dir, dir_length);
    at += dir_length;
    *at++ = '/';
    *at++ = '.';
    std::memcpy(at, base, base_length);
    at += base_length;
    *at++ = '.';
    random_suffix(at);
    return true;
}

int create_temp() {
    int fd = -1;
    sigset_t previous;
    dosenv_signals_hold(&previous);
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        if (!form_temp_name()) {
            errno = ENAMETOOLONG;
            break;
        }
        fd = open(temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, output_mode);
        if (fd >= 0) {
            temp_exists = 1;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    int saved = errno;
    dosenv_signals_release(&previous);
    errno = saved;
    // Created no wider than the input's bits (the umask may narrow them);
    // now exactly those bits, as the input had them.
    if (fd >= 0 && exact_mode)
        fchmod(fd, output_mode);
    return fd;
}

void remove_temp() {
    sigset_t previous;
    dosenv_signals_hold(&previous);
    if (temp_exists)
        unlink(temp_name);
    temp_exists = 0;
    dosenv_signals_release(&previous);
}

int write_in_place() {
    if (ftruncate(existing_fd, 0) != 0) {
        error_code = errno;
        close(existing_fd);
        existing_fd = -1;
        return -1;
    }
    way = Way::InPlace;
    out_fd = existing_fd;
    existing_fd = -1;
    cut_fd = out_fd;
    return out_fd;
}

} // namespace

int file_error() {
    return error_code;
}

void guard_run_against_signals() {
    dosenv_signals_add_cleanup(remove_unfinished_output);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int open_input_file(const char *name, struct stat *info) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_code = errno;
        return -1;
    }
    if (fstat(fd, info) != 0 || S_ISDIR(info->st_mode)) {
        error_code = S_ISDIR(info->st_mode) ? EISDIR : errno;
        close(fd);
        return -1;
    }
    return fd;
}

bool output_prepare(const char *name, const struct stat *input_info) {
    way = Way::None;
    existing_fd = -1;
    out_fd = -1;
    exact_mode = S_ISREG(input_info->st_mode);
    output_mode = exact_mode ? input_info->st_mode & 0777 : 0666;

    int descriptor = -1;
    switch (resolve_output(name, &descriptor)) {
    case Found::Refused:
        return false;
    case Found::OwnDescriptor:
        return prepare_descriptor(descriptor, input_info);
    case Found::ProcLink: {
        // The kernel opens what the link stands for; nothing is truncated.
        int fd = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fail_with(errno);
        return prepare_through(fd, input_info);
    }
    case Found::Path:
        return prepare_path(input_info);
    }
    return false;
}

int output_create() {
    switch (way) {
    case Way::None:
        error_code = EINVAL;
        return -1;
    case Way::Through:
        out_fd = existing_fd;
        existing_fd = -1;
        return out_fd;
    case Way::InPlace:
        return write_in_place();
    case Way::Replace: {
        int fd = create_temp();
        if (fd >= 0) {
            if (existing_fd >= 0)
                close(existing_fd);
            existing_fd = -1;
            out_fd = fd;
            return fd;
        }
        // No new file may be made there, but the existing one may be
        // written: write it in place, as a plain open for output would.
        if ((errno == EACCES || errno == EPERM) && existing_fd >= 0)
            return write_in_place();
        error_code = errno;
        if (existing_fd >= 0)
            close(existing_fd);
        existing_fd = -1;
        return -1;
    }
    }
    return -1;
}

bool output_commit() {
    if (out_fd < 0)
        return fail_with(EBADF);
    // In place, a spare descriptor outlives the close, so that a failed
    // close can still cut the file.
    int spare = way == Way::InPlace ? fcntl(out_fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (spare >= 0)
        cut_fd = spare;
    // The data may only reach the disk now: a failing close is a failed write.
    bool ok = close(out_fd) == 0;
    if (!ok)
        error_code = errno;
    out_fd = -1;
    if (way == Way::Replace) {
        if (ok) {
            sigset_t previous;
            dosenv_signals_hold(&previous);
            ok = rename(temp_name, target) == 0;
            if (ok)
                temp_exists = 0;
            else
                error_code = errno;
            dosenv_signals_release(&previous);
        }
        if (!ok)
            remove_temp();
    }
    if (spare >= 0) {
        if (!ok) {
            int ignored = ftruncate(spare, 0);
            (void)ignored;
        }
        cut_fd = -1;
        close(spare);
    }
    cut_fd = -1;
    way = Way::None;
    return ok;
}

void output_abandon() {
    if (way == Way::InPlace && out_fd >= 0) {
        int ignored = ftruncate(out_fd, 0);
        (void)ignored;
    }
    cut_fd = -1;
    if (out_fd >= 0)
        close(out_fd);
    if (existing_fd >= 0)
        close(existing_fd);
    out_fd = -1;
    existing_fd = -1;
    if (way == Way::Replace)
        remove_temp();
    way = Way::None;
}
