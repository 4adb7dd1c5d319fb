// SPDX-License-Identifier: ISC
#include "wine_console.h"

#include "testkit/process.h"
#include "testkit/scratch_dir.h"
#include "testkit/windows_programs.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testkit {

namespace {

// The size of a wine console window in text cells, as wineconsole opens it.
constexpr int WINDOW_COLUMNS = 80;
constexpr int WINDOW_ROWS = 25;

// The helper is found from the place of wine-run: /b/wine-run gives /b/testkit/console_peek.exe.
std::string console_peek() {
    return (std::filesystem::path(wine_run()).parent_path() / "testkit" / "console_peek.exe")
        .string();
}

// Empty lines inside the text are kept, so a blank console row still holds its place; a newline at
// the very end adds no further line, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The value after "name " on a line of the form "name value ...".
std::string after(const std::string &line, const std::string &name) {
    // rfind from position 0 can match only at the start of the line, and the 1 skips the space:
    // "exit c000013a" gives "c000013a". Another name gives "", which strtoul then reads as 0.
    return line.rfind(name + " ", 0) == 0 ? line.substr(name.size() + 1) : "";
}

} // namespace

std::string ConsoleLook::screen() const {
    // A look that failed still gives text, so a test can put screen() in its message without
    // asking seen first.
    if (!seen)
        return "(not seen: " + problem + ")\n";
    std::string out;
    for (const std::string &row : rows)
        out += row + "\n";
    return out;
}

ConsoleLook look_at_console(const std::string &exe) {
    RunOptions o;
    o.stdin_from_dev_null = true;
    o.timeout_seconds = 30;
    RunResult r = run(wine_run(), {"--own-desktop", console_peek(), "screen", wine_path(exe)}, o);
    ConsoleLook look;
    std::vector<std::string> lines = lines_of(r.out);
    // The two mode lines come first in the output and are indexed below, so fewer than two lines
    // count as not seen, whatever the exit status.
    if (r.exit_code != 0 || lines.size() < 2) {
        // console_peek: 2, no such program runs; 3, its console could not
        // be attached.
        look.problem = "console_peek exit status " + std::to_string(r.exit_code) + " " + r.err;
        return look;
    }
    look.seen = true;
    // The modes are printed in hex without a 0x: "1b1" is read as 0x1b1.
    look.input_mode = std::strtoul(after(lines[0], "input-mode").c_str(), nullptr, 16);
    look.output_mode = std::strtoul(after(lines[1], "output-mode").c_str(), nullptr, 16);
    look.rows.assign(lines.begin() + 2, lines.end());
    return look;
}

bool wait_for_console(const std::string &exe, const std::function<bool(const ConsoleLook &)> &ready,
                      double timeout_seconds, ConsoleLook *last) {
    // The deadline is looked at only between looks. One look has a limit of 30 s of its own, so
    // the call can return later than timeout_seconds.
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(timeout_seconds * 1000));
    ConsoleLook look;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
        look = look_at_console(exe);
        // ready is called only with a look that was seen, so it may rely on the modes. A program
        // that does not run yet is simply looked at again.
        done = look.seen && ready(look);
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // This is set on failure too, so that the test can show what the console held last. With a
    // timeout of 0 no look is made, and *last is an unseen one with no problem given.
    if (last != nullptr)
        *last = look;
    return done;
}

std::vector<std::string> console_run_command(const std::string &report, const std::string &exe,
                                             const std::vector<std::string> &args) {
    // Without --own-desktop and wineconsole: the program shares the console that this command is
    // started in. Only report and exe become wine paths; a path among args has to be turned by the
    // caller.
    std::vector<std::string> command{wine_run(), console_peek(), "run", wine_path(report),
                                     wine_path(exe)};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

ConsoleRun read_console_run(const std::string &report) {
    ConsoleRun run;
    std::vector<std::string> lines = lines_of(read_file(report));
    // console_peek writes three lines, before, after and exit, once the program has ended. With
    // fewer, the run stays unreported and its other fields keep their defaults.
    if (lines.size() < 3)
        return run;
    run.reported = true;
    run.modes_before = after(lines[0], "before");
    run.modes_after = after(lines[1], "after");
    // The code is in hex, so "c000013a" compares equal to CONSOLE_CTRL_C_EXIT.
    run.exit_code = std::strtoul(after(lines[2], "exit").c_str(), nullptr, 16);
    return run;
}

testing::AssertionResult shows_the_linux_screen(TmuxTerminal &t, const std::string &screen) {
    // The whole screen has to be equal, not just contain the text, so a half-drawn screen does not
    // pass; it is compared again for up to 30 s.
    if (t.wait_for([&](const std::string &s) { return s == screen; }, 30))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the Linux build shows\n"
                                       << screen << "but the Windows build\n"
                                       << t.screen();
}

ConsoleRun ctrl_c_at_a_wait(const std::string &report, const std::string &exe,
                            const std::vector<std::string> &args, const TerminalOptions &options,
                            const std::string &first_wait) {
    TmuxTerminal t(console_run_command(report, exe, args), options);
    testing::AssertionResult shown = shows_the_linux_screen(t, first_wait);
    if (!shown) {
        // The failure is recorded without ending the test, and the caller gets a run whose
        // reported is false.
        ADD_FAILURE() << shown.message();
        return {};
    }
    // Only now is the program known to be at its wait; an earlier Ctrl-C could reach it while it
    // is still starting. console_peek handles the key itself and lives on to write the report.
    t.press("C-c");
    // The report is written after the program's end, just before console_peek ends, so it must not
    // be read sooner.
    t.wait_exit(30);
    return read_console_run(report);
}

bool WineConsoleWindow::available() {
    return XServer::available();
}

WineConsoleWindow::WineConsoleWindow(const std::vector<std::string> &command,
                                     const std::string &cwd) {
    // In the build's prefix for console windows, whose desktop takes this
    // X server (cmake/windows/wine-run.in).
    std::vector<std::string> args{"--own-desktop", "wineconsole", wine_path(command.at(0))};
    // The arguments go on as they are; only the program's path was turned. An empty command has
    // already thrown at at(0), before begin() + 1 is formed.
    args.insert(args.end(), command.begin() + 1, command.end());
    RunOptions o;
    o.cwd = cwd;
    o.env_set = {server_.display_variable(), "LC_ALL=C.UTF-8"};
    std::string log = logs_.at("wineconsole.log");
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // Standard output and error share the log. The two descriptors here are closed afterwards, as
    // the started program has its own.
    pid_ = start_program(wine_run(), args, o, {in, out, out});
    close(in);
    close(out);
    if (pid_ < 0)
        throw std::runtime_error("wineconsole did not start");
    // The first program of the prefix's server that asks for the desktop
    // gives it its display: this window, never a look at its console
    // (console_peek, without one) that comes first.
    if (!find_window())
        throw std::runtime_error("no wine console window appeared");
}

// exit_code_ is still negative until wait_exit() has reaped the process. After that the pid may
// belong to another process and must not be stopped. The members go in reverse order: the X server
// first, then the folder with the log.
WineConsoleWindow::~WineConsoleWindow() {
    // Should the program not have ended, its window goes with the X
    // server, and the program with its console.
    if (exit_code_ < 0 && pid_ > 0)
        stop_process(pid_);
}

bool WineConsoleWindow::find_window() {
    // The id and cell size are found once and kept, so click() and press() can call this each time
    // at no cost.
    if (!window_.empty())
        return true;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        // The console's window is the one of a size on this server of the
        // test's own; wine's other windows are of a pixel.
        for (const std::string &id : lines_of(xdotool(server_, {"search", "--name", "."}))) {
            std::string geometry = xdotool(server_, {"getwindowgeometry", id});
            std::size_t at = geometry.find("Geometry: ");
            if (at == std::string::npos)
                continue;
            // "Geometry: " is ten characters long, and strtol stops at the x: "Geometry: 656x400"
            // gives 656 here and 400 below.
            int width = static_cast<int>(std::strtol(geometry.c_str() + at + 10, nullptr, 10));
            std::size_t x = geometry.find('x', at + 10);
            int height = x == std::string::npos
                             ? 0
                             : static_cast<int>(std::strtol(geometry.c_str() + x + 1, nullptr, 10));
            // At least 320 by 200 pixels, that is cells of 4 by 8 or more. A window of 656x400
            // gives cells of 656 / 80 = 8 by 400 / 25 = 16, the 16 pixels left over in the width
            // being dropped by the integer division.
            if (width >= WINDOW_COLUMNS * 4 && height >= WINDOW_ROWS * 8) {
                window_ = id;
                // A scroll bar beside the cells is narrower than a column
                // of them all.
                cell_width_ = width / WINDOW_COLUMNS;
                cell_height_ = height / WINDOW_ROWS;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void WineConsoleWindow::click(int column, int row) {
    if (!find_window())
        throw std::runtime_error("no wine console window appeared");
    // Aims at the middle of the cell: with cells of 8 by 16, column 3 and row 2 give 3 * 8 + 4 =
    // 28 and 2 * 16 + 8 = 40, counted from the window's corner.
    xdotool(server_, {"mousemove", "--window", window_,
                      std::to_string(column * cell_width_ + cell_width_ / 2),
                      std::to_string(row * cell_height_ + cell_height_ / 2), "click", "1"});
}

void WineConsoleWindow::press(const std::string &keys) {
    if (!find_window())
        throw std::runtime_error("no wine console window appeared");
    xdotool(server_, {"key", "--window", window_, keys});
}

int WineConsoleWindow::wait_exit(double timeout_seconds) {
    // A process can be reaped only once; a second waitpid would fail, so the status is kept for
    // later calls.
    if (exit_code_ >= 0)
        return exit_code_;
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int>(timeout_seconds * 1000));
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        // An interrupted wait is tried again until the deadline, any other error gives up at once.
        // exit_code_ stays -1, so a later call can wait anew.
        if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An end by a signal is told as a shell tells it: signal 9 gives 137. Neither form is
    // negative, which marks the process as reaped.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_code_;
}

} // namespace testkit
