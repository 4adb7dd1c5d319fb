// SPDX-License-Identifier: ISC
#include "key_wait.h"

#include "scratch_dir.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sstream>
#include <sys/select.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testkit {

namespace {

// {42, 0} gives /proc/42 and {42, 43} gives /proc/42/task/43; both folders have the stat and
// syscall files that terminal_wait_of reads.
std::string task_dir(Task task) {
    std::string dir = "/proc/" + std::to_string(task.pid);
    if (task.tid != 0)
        dir += "/task/" + std::to_string(task.tid);
    return dir;
}

char state_of(const std::string &dir) {
    std::string stat = read_file(dir + "/stat");
    // The command name stands in parentheses and may itself hold spaces and parentheses, so the
    // search is for the last one: in "42 (a) b) S 1" the state S is two characters after it. A
    // text too short for that gives '?', which ended counts as a process that is gone.
    auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool is_terminal(int pid, long fd) {
    char target[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    // readlink writes no terminating zero, so the path is built from the returned length. A
    // descriptor that is closed, negative or out of reach has no readable link and counts as no
    // terminal.
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    std::string path(target, static_cast<std::size_t>(n));
    return path.rfind("/dev/pts/", 0) == 0 || path.rfind("/dev/tty", 0) == 0 ||
           path == "/dev/console";
}

// Bytes of another process's memory; false when they cannot be read.
bool read_memory(int pid, std::uint64_t address, void *to, std::size_t size) {
    iovec local{to, size};
    iovec remote{reinterpret_cast<void *>(address), size};
    // A partial copy counts as a failure too, so callers never look at half-filled descriptors.
    return process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// poll's or ppoll's descriptors: whether one of those it waits to read is
// a terminal. Where the memory cannot be read, the wait is taken as one.
bool polls_a_terminal(int pid, std::uint64_t fds, std::uint64_t count) {
    // No descriptors means no terminal. More than 64 is answered with true, unread, which also
    // keeps a senseless count from becoming a huge allocation.
    if (count == 0 || count > 64)
        return count != 0;
    std::vector<pollfd> p(count);
    if (!read_memory(pid, fds, p.data(), count * sizeof(pollfd)))
        return true;
    // Waiting for room to write to a terminal is not waiting for a key, hence the test for POLLIN.
    for (const pollfd &f : p)
        if ((f.events & POLLIN) != 0 && is_terminal(pid, f.fd))
            return true;
    return false;
}

bool selects_a_terminal(int pid, std::uint64_t count, std::uint64_t readable) {
    // A null read set means that the call waits for no input, for instance a select used as a
    // sleep.
    if (readable == 0)
        return false;
    fd_set set;
    // The count is checked first: a larger one would carry the loop below past the end of set.
    if (count > FD_SETSIZE || !read_memory(pid, readable, &set, sizeof set))
        return true;
    for (int fd = 0; fd < static_cast<int>(count); ++fd)
        if (FD_ISSET(fd, &set) && is_terminal(pid, fd))
            return true;
    return false;
}

unsigned long long field(const std::string &text, const std::string &name) {
    // The first match wins. "voluntary_ctxt_switches:" is also the tail of
    // "nonvoluntary_ctxt_switches:", and progress_of gets the right number because the kernel
    // prints the voluntary line first. A missing name gives 0.
    auto at = text.find(name);
    return at == std::string::npos ? 0
                                   : std::strtoull(text.c_str() + at + name.size(), nullptr, 10);
}

} // namespace

TerminalWait terminal_wait_of(Task task) {
    std::string dir = task_dir(task);
    // S is the interruptible sleep in which a task waits for input; a task in another state has no
    // wait to examine.
    if (state_of(dir) != 'S')
        return TerminalWait::none;
    // "number arg1 ... arg6 sp pc", in hexadecimal; "running" or "-1 ..."
    // when not in a call.
    std::istringstream call(read_file(dir + "/syscall"));
    long number = -1;
    std::uint64_t arg[6] = {};
    // "running" fails to parse as a number and ends here; -1 parses, matches no case below and
    // ends as none too.
    if (!(call >> number))
        return TerminalWait::none;
    // The switch to hexadecimal comes after the number, which is decimal: read the other way, call
    // 23 would become 35.
    for (auto &a : arg)
        call >> std::hex >> a;
    bool on_terminal = false, unlimited = false;
    switch (number) {
#ifdef SYS_poll
    case SYS_poll:
        // The timeout is an int: a negative one has no limit.
        on_terminal = polls_a_terminal(task.pid, arg[0], arg[1]);
        // The int fills the low half of the register, so the upper half is masked off: 0xFFFFFFFF
        // becomes -1, no limit, and 0x64 becomes 100, a timed wait.
        unlimited = static_cast<std::int32_t>(arg[2] & 0xFFFFFFFFu) < 0;
        break;
#endif
    case SYS_ppoll:
        on_terminal = polls_a_terminal(task.pid, arg[0], arg[1]);
        // The third argument is a pointer to the time limit; null means none. For select and
        // pselect6 it is the fifth.
        unlimited = arg[2] == 0;
        break;
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
        on_terminal = selects_a_terminal(task.pid, arg[0], arg[1]);
        unlimited = arg[4] == 0;
        break;
    case SYS_read:
        on_terminal = is_terminal(task.pid, static_cast<long>(arg[0]));
        // The call itself takes no timeout, so a read of a terminal counts as a wait for a key.
        unlimited = true;
        break;
    default:
        break;
    }
    if (!on_terminal)
        return TerminalWait::none;
    return unlimited ? TerminalWait::for_key : TerminalWait::timed;
}

bool waiting_for_key(Task task) {
    return terminal_wait_of(task) == TerminalWait::for_key;
}

bool wait_for_terminal_wait(Task task, TerminalWait wait, double timeout_seconds) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
    while (terminal_wait_of(task) != wait) {
        // The state is tested before the deadline, so a wait already reached succeeds even with a
        // timeout of 0. The end is checked for the process: a thread that ends while its process
        // lives on is given up at the timeout.
        if (ended(task.pid) || std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Progress progress_of(int pid) {
    std::string dir = "/proc/" + std::to_string(pid);
    // Both switch counters come from one reading of status, so their sum belongs to a single
    // moment; rchar is read separately.
    std::string status = read_file(dir + "/status");
    return {field(read_file(dir + "/io"), "rchar:"),
            field(status, "voluntary_ctxt_switches:") +
                field(status, "nonvoluntary_ctxt_switches:")};
}

bool ended(int pid) {
    char state = state_of("/proc/" + std::to_string(pid));
    return state == '?' || state == 'Z' || state == 'X';
}

int duplicate_master(int holder_pid, const std::string &slave_name) {
    // "/dev/pts/7" gives "7"; a name without a slash is taken whole, since npos + 1 is 0.
    std::string number = slave_name.substr(slave_name.rfind('/') + 1);
    std::string fdinfo = "/proc/" + std::to_string(holder_pid) + "/fdinfo";
    DIR *dir = opendir(fdinfo.c_str());
    if (dir == nullptr)
        return -1;
    int fd = -1;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // A master's information names its terminal: "tty-index:\tN".
        std::string info = read_file(fdinfo + "/" + entry->d_name);
        // "tty-index:" is 10 characters long, and strtol skips the tab after it. Comparing numbers
        // and not text keeps terminal 1 from matching 12.
        auto at = info.find("tty-index:");
        if (at == std::string::npos || std::strtol(info.c_str() + at + 10, nullptr, 10) !=
                                           std::strtol(number.c_str(), nullptr, 10))
            continue;
        fd = static_cast<int>(std::strtol(entry->d_name, nullptr, 10));
        break;
    }
    closedir(dir);
    if (fd < 0)
        return -1;
    // The number found is valid in the holder alone, so the kernel is asked for a copy through a
    // handle on that process. The copy outlives the handle, and the caller has to close it.
    int process = static_cast<int>(syscall(SYS_pidfd_open, holder_pid, 0));
    if (process < 0)
        return -1;
    int copy = static_cast<int>(syscall(SYS_pidfd_getfd, process, fd, 0));
    close(process);
    return copy;
}

bool master_drained(int master) {
    // The line discipline's poll first moves what the kernel still holds
    // for it into its queue, so a poll that finds nothing is exact.
    pollfd p{master, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    // A hang-up is reported without being asked for and makes n 1, and an error makes it -1, so
    // neither passes for drained.
    return n == 0;
}

} // namespace testkit
