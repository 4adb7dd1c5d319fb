// SPDX-License-Identifier: ISC
#include "process.h"

#include "scratch_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts programs in child processes and gathers how they end. start_program prepares everything,
// forks and sets the child up step by step until execve; both run and Child go through it. run
// hands its pipe ends to collect, which moves input and output in one poll loop and then reaps the
// program, while Child keeps the process id and input pipe for later calls. The remaining
// functions poll /proc or end a process. Feeding a program sets SIGPIPE to ignored for the whole
// test process, and start_program undoes that in each child.
extern char **environ;

namespace testkit {

namespace {

// Keyed by name, so a set variable replaces the inherited one instead of appearing twice. Removals
// come first: a name in both lists ends up set. The split is at the first '=', so "A=b=c" gives A
// the value "b=c", and a bare "A" becomes "A=".
std::vector<std::string> build_environment(const RunOptions &options) {
    std::map<std::string, std::string> vars;
    for (char **e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto &name : options.env_unset)
        vars.erase(name);
    for (const auto &entry : options.env_set) {
        auto eq = entry.find('=');
        vars[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto &[name, value] : vars)
        out.emplace_back(name).append(1, '=').append(value);
    return out;
}

// The pointers lead into the strings themselves, so the vector passed in must stay alive and
// unchanged until execve has used them. The closing null is how execve finds the end.
std::vector<char *> pointers_to(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t start_program(const std::string &program, const std::vector<std::string> &args,
                    const RunOptions &options, StandardFds fds) {
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a child of a threaded process.
    std::vector<std::string> env = build_environment(options);
    std::vector<char *> envp = pointers_to(env);
    std::vector<std::string> argv_store{options.argv0.empty() ? program : options.argv0};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char *> argv = pointers_to(argv_store);

    // A nonzero result covers both the parent, which gets the child's id, and a failed fork, which
    // gives -1. Below this the child never returns to the caller: it ends in execve or _exit.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    const char *failed = nullptr;
    // Mounts come before chdir, so that cwd is looked up in the new namespace. The descriptors are
    // not in place yet, which is why a failure is written straight to fds.err.
    int error = options.mounts.empty() ? 0 : options.mounts.enter(&failed);
    if (error != 0) {
        int to = fds.err >= 0 ? fds.err : 2;
        const char *name = strerrorname_np(error);
        for (const char *part :
             {"testkit: private mounts: cannot make ", failed, ": ", name ? name : "?", "\n"}) {
            ssize_t n = write(to, part, std::strlen(part));
            (void)n;
        }
        // _exit rather than exit, so that the child does not run the test's exit handlers or flush
        // its copied stdio buffers.
        _exit(125);
    }
    // Each descriptor is first copied above the standard three, so that
    // one given as another's source is not lost on the way.
    int given[3] = {fds.in, fds.out, fds.err};
    // With in 5 and out 0, a direct dup2(5, 0) would overwrite 0 before it was copied to 1. The
    // high copies close on exec, while those dup2 makes stay open for the program.
    int high[3];
    for (int i = 0; i < 3; ++i)
        high[i] = given[i] < 0 ? -1 : fcntl(given[i], F_DUPFD_CLOEXEC, 3);
    for (int i = 0; i < 3; ++i)
        if (high[i] < 0)
            close(i);
        else
            dup2(high[i], i);
    // A session of its own: no controlling terminal leaks in from whoever
    // runs the tests, and a terminal's signals reach it only through the
    // test.
    setsid();
    // As a shell starts a program: every signal at its default, none
    // blocked (the test runner may ignore SIGPIPE or block others).
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signo = 1; signo < NSIG; ++signo)
        sigaction(signo, &default_action, nullptr);
    // Must follow the loop above, which would set it back to default. An ignored signal stays
    // ignored across execve.
    if (options.ignored_signal != 0)
        signal(options.ignored_signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A program that a signal ends leaves no core file in the test's folders.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (options.file_size_limit != RLIM_INFINITY) {
        rlimit limit{options.file_size_limit, options.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // 0 is a valid umask, so only a negative value means unchanged.
    if (options.umask_bits >= 0)
        umask(static_cast<mode_t>(options.umask_bits));
    // Done before execve, so a relative program path is resolved from cwd: "bin/x" with cwd
    // "/tmp/a" runs /tmp/a/bin/x.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
        _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

// With a pid of -1 from a failed fork, the loop and the wait are skipped, the descriptors are
// still closed, and the result keeps its defaults.
RunResult collect(pid_t pid, int in_fd, int out_fd, int err_fd, const RunOptions &options) {
    RunResult result;
    // A program that writes much before it reads all its input must not
    // deadlock against a blocked write of ours.
    size_t written = 0;
    if (in_fd >= 0 && options.stdin_data.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    // poll promises room for some bytes, not for all that are left; a blocking write would wait
    // for the rest while the program's output went unread.
    if (in_fd >= 0)
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    int fds[2] = {out_fd, err_fd};
    std::string *sinks[2] = {&result.out, &result.err};
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    signal(SIGPIPE, SIG_IGN);

    // Ends when both outputs end, not when the program exits: a background process that inherited
    // them keeps the loop going until the timeout.
    while (pid > 0 && (fds[0] >= 0 || fds[1] >= 0)) {
        pollfd p[3];
        int n = 0;
        // Maps a poll slot back to its stream: 0 output, 1 error, 2 input. Once output has ended,
        // slot 0 holds error and index_of[0] is 1.
        int index_of[3];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                p[n] = {fds[i], POLLIN, 0};
                index_of[n++] = i;
            }
        if (in_fd >= 0) {
            p[n] = {in_fd, POLLOUT, 0};
            index_of[n++] = 2;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // The cast drops fractions, so 5.7 ms left counts as 5; the added one makes poll wait 6
        // and reach the deadline.
        int ready = poll(p, static_cast<nfds_t>(n), static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        for (int k = 0; k < n; ++k) {
            if (p[k].revents == 0)
                continue;
            int which = index_of[k];
            if (which == 2) {
                ssize_t w = write(in_fd, options.stdin_data.data() + written,
                                  options.stdin_data.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                // A full pipe or an interruption is tried again on a later round. Any other error,
                // such as EPIPE from a program that stopped reading, gives up the remaining input.
                // Closing after the last byte gives the program its end of input.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) ||
                    written == options.stdin_data.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buf[65536];
            ssize_t r = read(fds[which], buf, sizeof buf);
            if (r > 0) {
                sinks[which]->append(buf, static_cast<size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                // The end, or EIO: a terminal's program side is closed.
                close(fds[which]);
                fds[which] = -1;
            }
        }
    }
    // Closed before the wait, so that a program still reading its input sees the end instead of
    // waiting for more.
    for (int fd : {in_fd, fds[0], fds[1]})
        if (fd >= 0)
            close(fd);

    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid > 0 && WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (pid > 0 && WIFSIGNALED(status)) {
        result.term_signal = WTERMSIG(status);
    }
    return result;
}

RunResult run(const std::string &program, const std::vector<std::string> &args,
              const RunOptions &options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0)
        return {};
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return {};
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
            close(fd);
        return {};
    }
    int null = -1;
    StandardFds fds{in_pipe[0], out_pipe[1], err_pipe[1]};
    if (options.stdin_closed)
        fds.in = -1;
    else if (options.stdin_from_dev_null)
        fds.in = null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t pid = start_program(program, args, options, fds);
    // The test must drop its copies of the program's ends: while it held a write end itself,
    // collect would never see the output end.
    for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1], null})
        if (fd >= 0)
            close(fd);
    int in_fd = in_pipe[1];
    if (options.stdin_closed || options.stdin_from_dev_null) {
        close(in_fd);
        in_fd = -1;
    }
    return collect(pid, in_fd, out_pipe[0], err_pipe[0], options);
}

// If standard input cannot be opened, pid_ and feed_ stay -1, and send, close_input and the
// destructor then do nothing.
Child::Child(const std::string &program, const std::vector<std::string> &args,
             const RunOptions &options, const std::string &log, bool stdin_pipe) {
    int in[2] = {-1, -1};
    if (stdin_pipe ? pipe2(in, O_CLOEXEC) != 0
                   : (in[0] = open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0)
        return;
    // Output and error share one open file, so their writes land in the log in the order they are
    // made.
    int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = start_program(program, args, options, {in[0], log_fd, log_fd});
    close(in[0]);
    if (log_fd >= 0)
        close(log_fd);
    feed_ = in[1];
}

// A child already reaped by wait() is left alone, since its id may by then belong to another
// process.
Child::~Child() {
    close_input();
    if (pid_ > 0 && !waited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Blocks while the pipe is full, until the program reads. With no pipe open it is true only for
// empty bytes.
bool Child::feed(const std::string &bytes) {
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (feed_ >= 0 && done < bytes.size()) {
        ssize_t n = write(feed_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
}

void Child::close_input() {
    if (feed_ >= 0)
        close(feed_);
    feed_ = -1;
}

void Child::send(int signo) {
    if (pid_ > 0)
        kill(pid_, signo);
}

// Returns the raw status: exit code 7 arrives as 1792 (7 * 256), to be read with WEXITSTATUS. The
// input pipe stays open, so a program that reads to the end needs close_input() first.
int Child::wait() {
    int status = 0;
    while (pid_ > 0 && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    return status;
}

char process_state(int pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' counts: in
    // "12 (a) b) S 1" the letter two places after it is S.
    auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool wait_for_state(int pid, char state) {
    for (int i = 0; i < 1000 && process_state(pid) != state; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return process_state(pid) == state;
}

int child_of(int pid) {
    for (int i = 0; i < 500; ++i) {
        std::string p = std::to_string(pid);
        std::string path = "/proc/";
        path.append(p).append("/task/").append(p).append("/children");
        std::string children = read_file(path);
        // The file lists ids separated by spaces and strtol stops at the first: "812 813 " gives
        // 812.
        if (!children.empty())
            return static_cast<int>(std::strtol(children.c_str(), nullptr, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

void stop_process(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

int child_named(int pid, const std::string &name) {
    std::string p = std::to_string(pid);
    std::string path = "/proc/";
    path.append(p).append("/task/").append(p).append("/children");
    const std::string comm = name + "\n";
    // Each round reads the names again, because a forked child carries its parent's name until it
    // executes its own program.
    for (int i = 0; i < 500; ++i) {
        std::istringstream children(read_file(path));
        for (int child; children >> child;)
            if (read_file("/proc/" + std::to_string(child) + "/comm") == comm)
                return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

} // namespace testkit
