// SPDX-License-Identifier: ISC
#include "pty_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace testkit {

// Runs a program with standard output on a pseudo-terminal, standard error on a pipe, and standard
// input closed or on /dev/null. The terminal is opened and set up before the fork, so its settings
// are in force from the program's first byte. One loop reads both streams until the terminal side
// ends or the deadline passes; what remains on the error pipe is drained afterwards, and then the
// child is reaped.
RunResult run_on_terminal(const std::string &program, const std::vector<std::string> &args,
                          const RunOptions &options) {
    RunResult result;
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return result;
    }
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave < 0 || tcgetattr(slave, &settings) != 0) {
        close(master);
        if (slave >= 0)
            close(slave);
        return result;
    }
    // Without output processing "\n" is not turned into "\r\n", so result.out holds the bytes as
    // the program wrote them.
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &settings);

    std::vector<std::string> argv_store{program};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char *> argv;
    argv.reserve(argv_store.size() + 1);
    for (auto &a : argv_store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A copy, because putenv takes a writable string and keeps the pointer instead of copying the
    // text.
    std::vector<std::string> env_set = options.env_set;
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(master);
        close(slave);
        return result;
    }

    pid_t pid = fork();
    if (pid == 0) {
        // A session of its own and no controlling terminal: the pseudo-
        // terminal is standard output only.
        setsid();
        if (options.stdin_closed) {
            close(0);
        } else {
            int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
        }
        dup2(slave, 1);
        dup2(err_pipe[1], 2);
        // Removals first, so a name in both lists ends up set.
        for (const auto &name : options.env_unset)
            unsetenv(name.c_str());
        for (auto &entry : env_set)
            putenv(entry.data());
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must let go of the slave, or the master would never report that the program's
    // side is closed.
    close(slave);
    close(err_pipe[1]);
    int err_fd = err_pipe[0];

    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    while (pid > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p[2] = {{master, POLLIN, 0}, {err_fd, POLLIN, 0}};
        // The master has the first slot, so the error pipe can be dropped by lowering the count to
        // 1.
        int ready = poll(p, err_fd >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A wait that ran out goes back to the top, where the deadline check ends the run.
        if (ready <= 0)
            continue;
        char buf[65536];
        // The error pipe is served before the terminal, since the end of the terminal leaves the
        // loop.
        if (err_fd >= 0 && p[1].revents != 0) {
            ssize_t r = read(err_fd, buf, sizeof buf);
            if (r > 0) {
                result.err.append(buf, static_cast<std::size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                // A closed error pipe does not end the run: the program may still be writing to
                // its terminal.
                close(err_fd);
                err_fd = -1;
            }
        }
        if (p[0].revents == 0)
            continue;
        ssize_t r = read(master, buf, sizeof buf);
        if (r > 0)
            result.out.append(buf, static_cast<std::size_t>(r));
        else if (r == 0 || errno != EINTR)
            break; // EIO: the program's side is closed
    }
    close(master);
    // The terminal can end while error text is still in the pipe. This reads to end of file, so it
    // waits for every holder of the write end to close it.
    if (err_fd >= 0) {
        char buf[4096];
        ssize_t r;
        while ((r = read(err_fd, buf, sizeof buf)) > 0)
            result.err.append(buf, static_cast<std::size_t>(r));
        close(err_fd);
    }

    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed chdir shows up here as exit code 126 and a failed exec as 127, as if the program
    // had returned them.
    if (WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.term_signal = WTERMSIG(status);
    return result;
}

} // namespace testkit
