// SPDX-License-Identifier: ISC
#include "terminal_program.h"

#include "testkit/key_wait.h"
#include "testkit/scratch_dir.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testkit {

void pause_briefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string trim_newline(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string shell_quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

TerminalProgram::TerminalProgram() {
    char pattern[] = "/tmp/brtools-tty-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

TerminalProgram::~TerminalProgram() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TerminalProgram::wrapper(const std::vector<std::string> &argv,
                                     const TerminalOptions &options,
                                     const std::string &first) const {
    std::string d = shell_quote(dir_);
    std::ostringstream script;
    script << first;
    // The program runs in the shell's own foreground process group. Ctrl-C,
    // Ctrl-\ and Ctrl-Z reach the shell too: it traps them (a trap, not an
    // ignore, which the program would inherit) and carries on, so that the
    // program's own end is recorded. (A job-control shell ends itself when
    // its job dies of Ctrl-C.)
    script << "trap : INT QUIT TSTP; stty -g > " << d << "/before; ";
    // The terminal gives its own TERM; the one asked for wins.
    script << "export TERM=" << shell_quote(options.term) << "; ";
    for (const auto &e : options.env)
        script << "export " << shell_quote(e) << "; ";
    if (!options.cwd.empty())
        script << "cd " << shell_quote(options.cwd) << " || exit 126; ";
    // The program runs in the foreground after its pid has been noted.
    script << "/bin/sh -c 'echo $$ > \"$0\"/pid; exec \"$@\"' " << d;
    for (const auto &a : argv)
        script << " " << shell_quote(a);
    script << "; echo $? > " << d << "/status.tmp; stty -g > " << d << "/after; ";
    // Whatever is still in the terminal's input, read for half a second.
    if (options.keep_unread_input)
        script << "stty raw -echo min 0 time 5; dd bs=1 count=65536 of=" << d
               << "/unread 2>/dev/null; ";
    script << "mv " << d << "/status.tmp " << d << "/status; exec sleep 100000";
    return script.str();
}

int TerminalProgram::program_pid() {
    std::string s = read_file(dir_ + "/pid");
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

int TerminalProgram::started_pid() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int pid = program_pid();
    while (pid == 0 && running() && std::chrono::steady_clock::now() < end) {
        pause_briefly();
        pid = program_pid();
    }
    return pid;
}

void TerminalProgram::signal_program(int signo) {
    int pid = started_pid();
    if (pid > 0)
        kill(pid, signo);
}

bool TerminalProgram::running() {
    return !file_exists(dir_ + "/status");
}

int TerminalProgram::wait_exit(double timeout_seconds) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(timeout_seconds * 1000));
    while (running()) {
        if (std::chrono::steady_clock::now() > end)
            return -1;
        pause_briefly();
    }
    wait_drawn();
    return static_cast<int>(std::strtol(read_file(dir_ + "/status").c_str(), nullptr, 10));
}

std::string TerminalProgram::settings_before() {
    return trim_newline(read_file(dir_ + "/before"));
}

std::string TerminalProgram::settings_after() {
    return trim_newline(read_file(dir_ + "/after"));
}

std::string TerminalProgram::unread_input() {
    return read_file(dir_ + "/unread");
}

bool TerminalProgram::wait_for_key_wait(int pid) {
    if (pid == 0)
        pid = started_pid();
    // Input sent since the last wait of the same process must have been
    // read (or, for a key, at least woken it) before a wait counts: else
    // this would be that last wait again.
    bool after_input = pid == wait_pid_ && (sent_bytes_ > 0 || sent_key_);
    auto taken = [&] {
        Progress now = progress_of(pid);
        return !after_input ||
               (now.bytes_read >= read_at_wait_ + sent_bytes_ && now.switches > switches_at_wait_);
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        while (!(waiting_for_key({pid}) && taken())) {
            if (pid == 0 || ended(pid) || std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // What it wrote before the wait may make the terminal answer into
        // its input, which would end the wait: then the wait to come counts.
        wait_drawn();
        if (!input_pending())
            break;
    }
    Progress now = progress_of(pid);
    wait_pid_ = pid;
    read_at_wait_ = now.bytes_read;
    switches_at_wait_ = now.switches;
    input_taken_elsewhere();
    return true;
}

void TerminalProgram::input_taken_elsewhere() {
    sent_bytes_ = 0;
    sent_key_ = false;
}

bool TerminalProgram::unread_input_on(int slave) {
    // As for the master side: the poll moves what the kernel still holds
    // into the queue first.
    pollfd p{slave, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

} // namespace testkit
