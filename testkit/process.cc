// SPDX-License-Identifier: ISC
#include "process.h"

#include "scratch_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program with its three standard streams on pipes and collects its output, and looks up
// process states and children in /proc. run() prepares the environment and arguments before it
// forks, then serves all the pipes from one poll loop, and reaps the child last. The loop ends
// when both output pipes reach end of file or the deadline passes, not when the program exits. The
// /proc helpers work on any process id and poll with short sleeps.
extern char **environ;

namespace testkit {

namespace {

// Goes through a map so that each name occurs once. Removals come before additions, so a name in
// both lists ends up set.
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
        // Splits at the first '=', so "A=b=c" gives A the value "b=c". An entry without '=' is set
        // to an empty value.
        auto eq = entry.find('=');
        vars[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto &[name, value] : vars)
        out.emplace_back(name).append(1, '=').append(value);
    return out;
}

// The monotonic clock keeps a change of the system time from moving the deadline.
double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

RunResult run(const std::string &program, const std::vector<std::string> &args,
              const RunOptions &options) {
    RunResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the program from inheriting the pipe ends themselves; the copies made by
    // dup2 lack the flag and survive. Otherwise the program would hold the write end of its own
    // stdin and never see its end.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
        pipe2(err_pipe, O_CLOEXEC) != 0)
        return result;

    std::vector<std::string> env = build_environment(options);
    // Points into the strings of env, which must stay unchanged until the exec.
    std::vector<char *> envp;
    envp.reserve(env.size() + 1);
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string argv0 = options.argv0.empty() ? program : options.argv0;
    std::vector<std::string> argv_store{argv0};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(argv_store.size() + 1);
    for (auto &a : argv_store)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        if (options.stdin_closed) {
            // With descriptor 0 free, the first file the program opens will get that number.
            close(0);
        } else if (options.stdin_from_dev_null) {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, 0);
        } else {
            dup2(in_pipe[0], 0);
        }
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // Start in a session of our own: no controlling terminal leaks in
        // from whoever runs the tests.
        setsid();
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and unflushed output that
        // the child copied from the test process.
        _exit(127);
    }
    close(in_pipe[0]);
    // While the parent kept a write end open, reading the output would never reach end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A program that writes much before it reads all its input must not
    // deadlock against a blocked write of ours.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

    size_t written = 0;
    int in_fd = in_pipe[1];
    if (options.stdin_closed || options.stdin_from_dev_null || options.stdin_data.empty()) {
        // With nothing to send, closing now gives a program that reads the pipe an immediate end
        // of file.
        close(in_fd);
        in_fd = -1;
    }
    int fds[2] = {out_pipe[0], err_pipe[0]};
    std::string *sinks[2] = {&result.out, &result.err};
    double deadline = now_seconds() + options.timeout_seconds;
    // A program may exit before it has read all its input; the write then fails with EPIPE instead
    // of killing the test process.
    signal(SIGPIPE, SIG_IGN);

    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd p[3];
        int n = 0;
        // Closed descriptors are left out of p, so slots shift: with stdout closed, p[0] is stderr
        // and index_of[0] is 1. The value 2 stands for stdin.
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
        double left = deadline - now_seconds();
        if (left <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // The added millisecond makes up for the cut fraction: 0.0004 s left waits 1 ms rather
        // than spinning with 0.
        int ready = poll(p, static_cast<nfds_t>(n), static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        for (int k = 0; k < n; ++k) {
            if (p[k].revents == 0)
                continue;
            int which = index_of[k];
            if (which == 2) {
                // A write may take only part of the data: after 65536 of 4194304 bytes, the next
                // starts at offset 65536 with 4128768 to go.
                ssize_t w = write(in_fd, options.stdin_data.data() + written,
                                  options.stdin_data.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                // A full pipe or an interrupted call is tried again in a later round; any other
                // error ends the feeding without failing the run.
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
                // Reached on a hang-up as well, since poll reports it in revents and read then
                // returns 0.
                close(fds[which]);
                fds[which] = -1;
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    for (int fd : fds)
        if (fd >= 0)
            close(fd);

    int status = 0;
    // Also reaps a program killed at the deadline, whose term_signal then becomes SIGKILL.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.term_signal = WTERMSIG(status);
    }
    return result;
}

char process_state(int pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself contain ')' or spaces, so the search
    // runs from the end. In "12 (a) b) S 1" the letter is two places after the last ')'.
    auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Waiting for '?' waits until the process is gone from /proc, which needs its parent to have
// reaped it.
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
        // The ids are separated by spaces and strtol stops at the first one: "431 432" gives 431.
        if (!children.empty())
            return static_cast<int>(std::strtol(children.c_str(), nullptr, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

} // namespace testkit
