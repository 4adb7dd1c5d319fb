// SPDX-License-Identifier: ISC
#include "dosenv_file_pair.h"

#include "dosenv_descriptors.h"
#include "dosenv_output_walk.h"
#include "dosenv_posix.h"
#include "dosenv_signals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

static_assert(DOSENV_PAIR_LINK_OF_ANOTHER_USER == OUTPUT_LINK_OF_ANOTHER_USER);

// How the output reaches its name.
enum class Way {
    None,    // nothing prepared
    Replace, // a temporary file beside it, renamed onto it at the end
    InPlace, // the existing file itself, truncated first
    Through, // a device, a FIFO or an open descriptor, written as it is
};

constexpr int TEMP_ATTEMPTS = 100;
constexpr std::size_t TEMP_SUFFIX = 6; // random letters after ".NAME."
constexpr std::size_t COPY_BUFFER_SIZE = 1 << 16;
constexpr mode_t READERS = S_IRGRP | S_IROTH; // who besides the owner may read

Way way = Way::None;
int error_code;                              // the reason of the latest failure
int in_fd = -1;                              // the input while it is open
struct stat in_info;                         // what the input is
OutputPlace place;                           // the output's directory, held, and its name there
int existing_fd = -1;                        // the existing output, opened when prepared
int out_fd = -1;                             // what the run writes to, once created
bool to_standard_output;                     // the output is the open file of descriptor 1
mode_t output_mode;                          // permission bits of a new output
bool exact_mode;                             // output_mode is the input's, not the umask's
bool keep_times;                             // a renamed output gets the input's times
timespec input_times[2];                     // the input's access and modification times
char temp_base[NAME_MAX + 1];                // the temporary file's name in place.dir_fd
volatile sig_atomic_t temp_exists;           // temp_base is ours to remove
volatile sig_atomic_t cut_fd = -1;           // an output written in place, to cut on a signal
unsigned char copy_buffer[COPY_BUFFER_SIZE]; // the temporary file copied in place

// The cleanup when a signal ends the run: runs from the signal itself, so
// only async-signal-safe calls. Creating, renaming and removing the
// temporary file happen with the signals held, so that this always knows
// whether the file exists.
void remove_unfinished_output() {
    if (temp_exists)
        unlinkat(place.dir_fd, temp_base, 0);
    if (cut_fd >= 0) {
        int ignored = ftruncate(cut_fd, 0);
        (void)ignored;
    }
}

bool fail_with(int error) {
    error_code = error;
    return false;
}

bool same_file(const struct stat *a, const struct stat *b) {
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

void close_fd(int *fd) {
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bool is_standard_output(int fd) {
    struct stat info, out;
    return fstat(fd, &info) == 0 && fstat(STDOUT_FILENO, &out) == 0 && same_file(&info, &out);
}

// Keeps fd as the output unless it leads to the input.
bool take_existing(int fd, const struct stat *input_info, struct stat *info) {
    if (fstat(fd, info) != 0)
        error_code = errno;
    else if (same_file(info, input_info))
        error_code = DOSENV_PAIR_IS_THE_INPUT;
    else {
        existing_fd = fd;
        to_standard_output = is_standard_output(fd);
        return true;
    }
    close(fd);
    return false;
}

// Whether the input's data, written into this existing file in place, can
// be read by no one who may not read the input: no group or other bits
// beyond the input's, and, for a private input, a file of the user's own.
bool no_more_readable(const struct stat *output) {
    mode_t input_readers = output_mode & READERS;
    if ((output->st_mode & READERS & ~input_readers) != 0)
        return false;
    return input_readers != 0 || output->st_uid == geteuid();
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
    // open (standard output may still take the messages).
    int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fail_with(errno);
    return prepare_through(fd, input_info);
}

// Where an open file stands: its offset and its open flags, as /proc shows
// them for one descriptor of it (path relative to dir_fd).
struct OpenFileState {
    long long offset;
    unsigned long flags;
};

bool read_open_file_state(int dir_fd, const char *path, OpenFileState *state) {
    static char text[512];
    int fd = openat(dir_fd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int error = 0;
    std::size_t n = dosenv_read_fully(fd, text, sizeof text - 1, &error);
    close(fd);
    text[n] = '\0';
    const char *pos = std::strstr(text, "pos:");
    const char *flags = std::strstr(text, "flags:");
    if (error != 0 || pos == nullptr || flags == nullptr)
        return false;
    state->offset = std::strtoll(pos + 4, nullptr, 10);
    // Close-on-exec belongs to the descriptor, not to the open file.
    state->flags = std::strtoul(flags + 6, nullptr, 8) & ~static_cast<unsigned long>(O_CLOEXEC);
    return true;
}

// One of this process's own descriptors that holds the open file that
// descriptor `theirs` of another process's list (place.dir_fd, its
// /proc/PID/fd) holds: the same file, at the same offset, with the same
// flags. Writing through it is then writing through theirs. -1 when none.
int held_descriptor(int theirs, const struct stat *file) {
    char path[32];
    std::snprintf(path, sizeof path, "../fdinfo/%d", theirs);
    OpenFileState their_state{};
    if (!read_open_file_state(place.dir_fd, path, &their_state))
        return -1;
    int list = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0)
        return -1;
    alignas(dirent64) static char entries[4096];
    int found = -1;
    for (;;) {
        ssize_t n = getdents64(list, entries, sizeof entries);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n && found < 0;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            at += entry->d_reclen;
            int ours;
            struct stat info;
            OpenFileState our_state{};
            if (!parse_descriptor(entry->d_name, &ours) || ours == list ||
                fstat(ours, &info) != 0 || !same_file(&info, file))
                continue;
            std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", ours);
            if (read_open_file_state(AT_FDCWD, path, &our_state) &&
                our_state.offset == their_state.offset && our_state.flags == their_state.flags)
                found = ours;
        }
        if (found >= 0)
            break;
    }
    close(list);
    return found;
}

// Whether dir is this process's own list of descriptors (/proc/self/fd).
bool is_own_descriptor_list(const struct stat *dir) {
    struct stat own;
    return (stat("/proc/self/fd", &own) == 0 && same_file(dir, &own)) ||
           (stat("/proc/thread-self/fd", &own) == 0 && same_file(dir, &own));
}

// A link of /proc: an open file of this process or of another one.
bool prepare_proc_link(const struct stat *input_info) {
    int descriptor = -1;
    bool numbered = parse_descriptor(place.base, &descriptor);
    if (numbered && is_own_descriptor_list(&place.dir))
        return prepare_descriptor(descriptor, input_info);
    // What the link stands for, opened by the kernel for looking at alone.
    int look = openat(place.dir_fd, place.base, O_PATH | O_CLOEXEC);
    if (look < 0)
        return fail_with(errno);
    struct stat file;
    bool known = fstat(look, &file) == 0;
    close(look);
    if (!known)
        return fail_with(errno);
    int held = numbered ? held_descriptor(descriptor, &file) : -1;
    if (held >= 0)
        return prepare_descriptor(held, input_info);
    if (S_ISDIR(file.st_mode))
        return fail_with(EISDIR);
    // Written from its start, another process's file would keep its old
    // tail behind the new stream.
    if (S_ISREG(file.st_mode))
        return fail_with(DOSENV_PAIR_NOT_HELD);
    // A FIFO, a terminal, a device: written as a device.
    int fd = openat(place.dir_fd, place.base, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail_with(errno);
    return prepare_through(fd, input_info);
}

bool kind_trusted(const struct stat *entry) {
    return !(S_ISREG(entry->st_mode) || S_ISFIFO(entry->st_mode)) ||
           output_entry_trusted(&place.dir, entry);
}

bool prepare_existing(const struct stat *input_info) {
    // Before the open, which waits for a FIFO's reader.
    if (!kind_trusted(&place.entry))
        return fail_with(DOSENV_PAIR_OF_ANOTHER_USER);
    // Opening does not truncate, so an existing file is looked at unharmed;
    // O_NONBLOCK keeps a FIFO without a reader from holding the run here.
    int flags = O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(place.dir_fd, place.base, flags | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO) // a FIFO: wait for its reader, as a write would
        fd = openat(place.dir_fd, place.base, flags);
    if (fd < 0)
        return fail_with(errno);
    struct stat info;
    if (!take_existing(fd, input_info, &info))
        return false;
    if (!kind_trusted(&info)) // another file put in its place meanwhile
        return dosenv_pair_refuse_output(DOSENV_PAIR_OF_ANOTHER_USER);
    if (!S_ISREG(info.st_mode)) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        way = Way::Through;
        return true;
    }
    // A rename would leave the other hard links with the old contents.
    if (info.st_nlink > 1) {
        if (!no_more_readable(&info))
            return dosenv_pair_refuse_output(DOSENV_PAIR_MORE_READABLE);
        way = Way::InPlace;
    } else {
        way = Way::Replace;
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

// Forms .NAME.XXXXXX, with NAME cut short where the whole would not fit in
// a file name.
void form_temp_name() {
    std::size_t base_length = std::strlen(place.base);
    std::size_t room = NAME_MAX - 2 - TEMP_SUFFIX; // the two dots
    if (base_length > room)
        base_length = room;
    char *at = temp_base;
    *at++ = '.';
    std::memcpy(at, place.base, base_length);
    at += base_length;
    *at++ = '.';
    random_suffix(at);
}

int create_temp() {
    int fd = -1;
    sigset_t previous;
    dosenv_signals_hold(&previous);
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        form_temp_name();
        fd = openat(place.dir_fd, temp_base,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, output_mode);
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
        unlinkat(place.dir_fd, temp_base, 0);
    temp_exists = 0;
    dosenv_signals_release(&previous);
}

// Makes the existing output the one written, truncated, once it is known
// to let no more users read the data than the input does.
int write_in_place() {
    struct stat info;
    bool allowed = fstat(existing_fd, &info) == 0;
    if (!allowed)
        error_code = errno;
    else if (!no_more_readable(&info))
        allowed = fail_with(DOSENV_PAIR_MORE_READABLE);
    if (allowed && ftruncate(existing_fd, 0) == 0) {
        way = Way::InPlace;
        out_fd = existing_fd;
        existing_fd = -1;
        cut_fd = out_fd;
        return out_fd;
    }
    if (allowed)
        error_code = errno;
    close_fd(&existing_fd);
    return -1;
}

// Closes an output written in place; a failed close cuts it to length 0.
bool finish_in_place() {
    // A spare descriptor outlives the close, so that a failed close can
    // still cut the file.
    int spare = fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
    if (spare >= 0)
        cut_fd = spare;
    // The data may only reach the disk now: a failing close is a failed write.
    bool ok = close(out_fd) == 0;
    if (!ok)
        error_code = errno;
    out_fd = -1;
    if (spare >= 0) {
        if (!ok) {
            int ignored = ftruncate(spare, 0);
            (void)ignored;
        }
        cut_fd = -1;
        close(spare);
    }
    cut_fd = -1;
    return ok;
}

// Where the finished temporary file cannot be renamed onto the output (a
// mount point), its contents are written into the output in place.
bool copy_into_place() {
    int from = openat(place.dir_fd, temp_base, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0)
        return fail_with(errno);
    if (write_in_place() < 0) {
        close(from);
        return false;
    }
    bool ok = true;
    for (;;) {
        ssize_t n = read(from, copy_buffer, sizeof copy_buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                ok = fail_with(errno);
            break;
        }
        if (!dosenv_write_fully(out_fd, copy_buffer, static_cast<std::size_t>(n))) {
            ok = fail_with(errno);
            break;
        }
    }
    close(from);
    if (!ok) {
        int ignored = ftruncate(out_fd, 0);
        (void)ignored;
        cut_fd = -1;
        close_fd(&out_fd);
        return false;
    }
    return finish_in_place();
}

bool commit_replace() {
    // The input's times, once no more writes follow.
    if (keep_times)
        futimens(out_fd, input_times);
    bool ok = close(out_fd) == 0;
    out_fd = -1;
    if (!ok) {
        error_code = errno;
        remove_temp();
        return false;
    }
    sigset_t previous;
    dosenv_signals_hold(&previous);
    ok = renameat(place.dir_fd, temp_base, place.dir_fd, place.base) == 0;
    if (ok)
        temp_exists = 0;
    else
        error_code = errno;
    dosenv_signals_release(&previous);
    if (!ok && (error_code == EBUSY || error_code == EXDEV) && existing_fd >= 0)
        ok = copy_into_place();
    remove_temp();
    return ok;
}

void reset() {
    way = Way::None;
    close_fd(&existing_fd);
    close_fd(&out_fd);
    close_fd(&place.dir_fd);
    cut_fd = -1;
}

} // namespace

int dosenv_pair_error() {
    return error_code;
}

void dosenv_pair_guard_run() {
    dosenv_signals_add_cleanup(remove_unfinished_output);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

bool dosenv_pair_open_input(const char *name) {
    struct stat *info = &in_info;
    int fd;
    if (std::strcmp(name, "-") == 0) {
        // A standard input closed at start reads nothing that was meant.
        if ((dosenv_closed_at_start() & DOSENV_STDIN_WAS_CLOSED) != 0) {
            error_code = EBADF;
            return false;
        }
        fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        fd = open(name, O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        error_code = errno;
        return false;
    }
    if (fstat(fd, info) != 0 || S_ISDIR(info->st_mode)) {
        error_code = S_ISDIR(info->st_mode) ? EISDIR : errno;
        close(fd);
        return false;
    }
    in_fd = fd;
    return true;
}

std::int64_t dosenv_pair_input_size() {
    return S_ISREG(in_info.st_mode) ? static_cast<std::int64_t>(in_info.st_size) : -1;
}

long dosenv_pair_read(void *buffer, std::size_t size) {
    for (;;) {
        ssize_t n = read(in_fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

void dosenv_pair_close_input() {
    close_fd(&in_fd);
}

bool dosenv_pair_names_standard_output(const char *name) {
    if (std::strcmp(name, "-") == 0)
        return true;
    struct stat info, out;
    return stat(name, &info) == 0 && fstat(STDOUT_FILENO, &out) == 0 && same_file(&info, &out);
}

bool dosenv_pair_prepare_output(const char *name) {
    const struct stat *input_info = &in_info;
    reset();
    to_standard_output = false;
    exact_mode = S_ISREG(input_info->st_mode);
    if (exact_mode) {
        output_mode = input_info->st_mode & 0777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        output_mode = 0666 & ~mask;
    }
    keep_times = exact_mode;
    input_times[0] = input_info->st_atim;
    input_times[1] = input_info->st_mtim;

    if (std::strcmp(name, "-") == 0) {
        if ((dosenv_closed_at_start() & DOSENV_STDOUT_WAS_CLOSED) != 0)
            return fail_with(EBADF);
        return prepare_descriptor(STDOUT_FILENO, input_info);
    }
    switch (output_walk(name, &place, &error_code)) {
    case OutputEnd::Refused:
        return false;
    case OutputEnd::Missing:
        way = Way::Replace;
        return true;
    case OutputEnd::Existing:
        return prepare_existing(input_info);
    case OutputEnd::ProcLink:
        return prepare_proc_link(input_info);
    }
    return false;
}

bool dosenv_pair_output_is_standard_output() {
    return to_standard_output;
}

bool dosenv_pair_refuse_output(int error) {
    reset();
    return fail_with(error);
}

bool dosenv_pair_create_output() {
    switch (way) {
    case Way::None:
        error_code = EINVAL;
        return false;
    case Way::Through:
        out_fd = existing_fd;
        existing_fd = -1;
        return true;
    case Way::InPlace:
        return write_in_place() >= 0;
    case Way::Replace: {
        int fd = create_temp();
        if (fd >= 0) {
            // The existing output stays open, for a rename that cannot
            // land on it.
            out_fd = fd;
            return true;
        }
        // No new file may be made there, but the existing one may be
        // written: write it in place, as a plain open for output would.
        if ((errno == EACCES || errno == EPERM) && existing_fd >= 0)
            return write_in_place() >= 0;
        error_code = errno;
        close_fd(&existing_fd);
        return false;
    }
    }
    return false;
}

bool dosenv_pair_write(const void *bytes, std::size_t count) {
    if (out_fd < 0) {
        errno = EBADF;
        return false;
    }
    return dosenv_write_fully(out_fd, bytes, count);
}

bool dosenv_pair_commit_output() {
    if (out_fd < 0)
        return fail_with(EBADF);
    bool ok;
    switch (way) {
    case Way::Replace:
        ok = commit_replace();
        break;
    case Way::InPlace:
        ok = finish_in_place();
        break;
    default:
        ok = close(out_fd) == 0;
        if (!ok)
            error_code = errno;
        out_fd = -1;
        break;
    }
    reset();
    return ok;
}

void dosenv_pair_abandon_output() {
    if (way == Way::InPlace && out_fd >= 0) {
        int ignored = ftruncate(out_fd, 0);
        (void)ignored;
    }
    cut_fd = -1;
    if (way == Way::Replace) {
        close_fd(&out_fd);
        remove_temp();
    }
    reset();
}
