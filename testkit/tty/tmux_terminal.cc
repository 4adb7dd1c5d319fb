// SPDX-License-Identifier: ISC
#include "tmux_terminal.h"

#include "testkit/key_wait.h"
#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace testkit {

TmuxTerminal::TmuxTerminal(const std::vector<std::string> &argv, const TerminalOptions &options) {
    // The socket lies in the run's own folder, so each terminal has its own server.
    socket_ = dir() + "/socket";
    target_ = "t:0.0";
    // The wrapper keeps the pane alive after the program, so that the last
    // screen stays readable.
    std::string wrapper_script = wrapper(argv, options);

    // With /dev/null as configuration, windows and panes are numbered from 0, which target_ relies
    // on. The session starts detached, as the test has no terminal to attach.
    tmux({"-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", std::to_string(options.columns),
          "-y", std::to_string(options.rows), "-e", "TERM=" + options.term, "/bin/bash", "-c",
          wrapper_script});
    tmux({"set-option", "-t", "t", "status", "off"});
    tmux({"set-option", "-g", "escape-time", "0"});
    // The size is set again once the status line is off, so that no row stays reserved for it.
    tmux({"resize-window", "-t", "t", "-x", std::to_string(options.columns), "-y",
          std::to_string(options.rows)});
}

TmuxTerminal::~TmuxTerminal() {
    for (int fd : {master_, slave_})
        if (fd >= 0)
            close(fd);
    // This has to come before the base destructor, which removes the folder that holds the socket.
    tmux({"kill-server"});
}

std::string TmuxTerminal::tmux(const std::vector<std::string> &args) {
    std::vector<std::string> full{"-S", socket_};
    full.insert(full.end(), args.begin(), args.end());
    RunOptions o;
    o.stdin_from_dev_null = true;
    o.timeout_seconds = 20;
    // With TMUX set, as when the tests are themselves run inside tmux, new-session would take
    // itself to be nested.
    o.env_unset = {"TMUX"};
    return run("/usr/bin/tmux", full, o).out;
}

void TmuxTerminal::type(const std::string &text) {
    // Counted so that the next wait_for_key_wait() holds out until the program has read that much
    // more: "abc" raises the mark by 3. With -l, "Enter" is typed as five letters.
    sent(text.size());
    tmux({"send-keys", "-t", target_, "-l", text});
}

void TmuxTerminal::press(const std::string &key_name) {
    // How many bytes a key sends depends on the terminal's modes, so only the fact is noted, and
    // the next wait looks for the process having been woken instead.
    sent_a_key();
    tmux({"send-keys", "-t", target_, key_name});
}

void TmuxTerminal::send_bytes(const std::string &bytes) {
    sent(bytes.size());
    std::vector<std::string> args{"send-keys", "-t", target_, "-H"};
    char hex[4];
    // The unsigned type matters: a negative char would be widened and print as ffffffe9 instead of
    // e9. Two digits and the terminator fit in hex.
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", c);
        args.emplace_back(hex);
    }
    tmux(args);
}

void TmuxTerminal::paste(const std::string &text) {
    std::string file = dir() + "/paste";
    FILE *f = std::fopen(file.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot write " + file);
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing flushes the text, which must be in the file before tmux loads it.
    std::fclose(f);
    sent(text.size());
    tmux({"load-buffer", "-b", "paste", file});
    // Without -p no bracketed-paste codes are added, and tmux turns each LF into one CR, so the
    // count given to sent() still holds.
    tmux({"paste-buffer", "-d", "-b", "paste", "-t", target_});
}

std::vector<std::string> TmuxTerminal::rows() {
    return rows_of(tmux({"capture-pane", "-p", "-t", target_}));
}

std::string TmuxTerminal::screen() {
    std::string joined;
    for (const auto &r : rows())
        joined += r + "\n";
    return joined;
}

bool TmuxTerminal::shows(const std::string &text) {
    return screen().find(text) != std::string::npos;
}

std::pair<int, int> TmuxTerminal::cursor() {
    std::string s = tmux({"display-message", "-p", "-t", target_, "#{cursor_x} #{cursor_y}"});
    char *end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    // The first strtol leaves end at the blank between the numbers: "12 3" gives column 12, row 3.
    long y = std::strtol(end, nullptr, 10);
    return {static_cast<int>(x), static_cast<int>(y)};
}

std::string TmuxTerminal::pane_flag(const std::string &name) {
    // tmux ends its answer with a newline, which would make a comparison with "0" fail.
    return trim_newline(tmux({"display-message", "-p", "-t", target_, "#{" + name + "}"}));
}

bool TmuxTerminal::wait_for(const std::function<bool(const std::string &)> &ready,
                            double timeout_seconds) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(timeout_seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (ready(screen()))
            return true;
        pause_briefly();
    }
    // One last look counts a change that came during the final pause, and gives a timeout of 0 one
    // look.
    return ready(screen());
}

bool TmuxTerminal::wait_for_text(const std::string &text, double timeout_seconds) {
    return wait_for([&](const std::string &s) { return s.find(text) != std::string::npos; },
                    timeout_seconds);
}

void TmuxTerminal::wait_drawn() {
    // The master side is fetched at the first wait and kept until the destructor. If that fails,
    // master_ stays negative, the screen is compared instead, and the next call tries again.
    if (master_ < 0) {
        int server = static_cast<int>(
            std::strtol(tmux({"display-message", "-p", "#{pid}"}).c_str(), nullptr, 10));
        master_ = duplicate_master(server, pane_flag("pane_tty"));
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (master_ >= 0) {
        while (!master_drained(master_) && std::chrono::steady_clock::now() < end)
            pause_briefly();
        return;
    }
    // Where the pane's side cannot be had: two looks that agree.
    for (std::string last = screen(); std::chrono::steady_clock::now() < end;) {
        std::string now = screen();
        if (now == last)
            return;
        last = now;
    }
}

bool TmuxTerminal::input_pending() {
    // Asked on every call, even with slave_ already open: this command is the one that lets tmux
    // send its own answers before the poll.
    std::string tty = pane_flag("pane_tty");
    if (slave_ < 0)
        slave_ = open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return slave_ >= 0 && unread_input_on(slave_);
}

testing::AssertionResult waits_showing(TmuxTerminal &t, const std::string &text, int pid) {
    if (!t.wait_for_key_wait(pid))
        return testing::AssertionFailure() << "no wait for a key; the screen shows\n" << t.screen();
    // No polling is needed, as the wait returns only once everything written has been drawn.
    if (!t.shows(text))
        return testing::AssertionFailure() << "at the wait, no \"" << text << "\" on the screen:\n"
                                           << t.screen();
    return testing::AssertionSuccess();
}

testing::AssertionResult ended_as_found(TmuxTerminal &t, int status) {
    int ended = t.wait_exit(20);
    if (ended != status)
        return testing::AssertionFailure()
               << "exit status " << ended << " (-1: still running), not " << status << "\n"
               << t.screen();
    // The wrapper writes the settings before it puts the status in place, so both can be read
    // after wait_exit(). Empty settings count as a failure, or two missing records would pass as
    // equal.
    if (t.settings_before().empty() || t.settings_after() != t.settings_before())
        return testing::AssertionFailure()
               << "the terminal's settings were \"" << t.settings_before() << "\" before and \""
               << t.settings_after() << "\" after";
    for (const char *mode : {"mouse_any_flag", "keypad_flag", "keypad_cursor_flag", "alternate_on"})
        if (t.pane_flag(mode) != "0")
            return testing::AssertionFailure() << mode << " left on";
    return testing::AssertionSuccess();
}

StderrOnTerminal run_with_stderr_on_terminal(const std::vector<std::string> &argv,
                                             const TerminalOptions &options) {
    ScratchDir logs;
    std::filesystem::permissions(logs.path(), std::filesystem::perms::all);
    // The shell takes the first word after the script as $0 and the rest as $@: for ls -l it runs
    // "ls" "-l". Through exec the program keeps the process id that the wrapper noted.
    std::vector<std::string> wrapped = {"/bin/sh", "-c",
                                        "exec \"$0\" \"$@\" > " + shell_quote(logs.at("out"))};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    TmuxTerminal t(wrapped, options);
    StderrOnTerminal result;
    result.exit_code = t.wait_exit(20);
    result.out = read_file(logs.at("out"));
    // Only the wrapper's sleep is left in the pane by now, so the two captures show the same
    // screen.
    result.rows = t.rows();
    result.screen = t.screen();
    return result;
}

} // namespace testkit
