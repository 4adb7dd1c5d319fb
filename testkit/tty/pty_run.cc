// SPDX-License-Identifier: ISC
#include "pty_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace testkit {

// Opens a pseudo-terminal, starts the program with the slave side as standard output and a pipe as
// standard error, and has collect gather both. When the setup fails, it returns a default
// RunResult.
RunResult run_on_terminal(const std::string &program, const std::vector<std::string> &args,
                          const RunOptions &options) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        return {};
    }
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    int err_pipe[2] = {-1, -1};
    if (slave < 0 || tcgetattr(slave, &settings) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        for (int fd : {master, slave})
            if (fd >= 0)
                close(fd);
        return {};
    }
    // Done before the program starts, since with OPOST on a "\n" could reach the master as "\r\n".
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &settings);

    int null = options.stdin_closed ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
    // A session of its own and no controlling terminal: the pseudo-terminal
    // is standard output only.
    pid_t pid = start_program(program, args, options, {null, slave, err_pipe[1]});
    // The child has its own copies. While this process held the write ends open, reading the
    // master and the pipe would not come to an end.
    for (int fd : {null, slave, err_pipe[1]})
        if (fd >= 0)
            close(fd);
    return collect(pid, -1, master, err_pipe[0], options);
}

} // namespace testkit
