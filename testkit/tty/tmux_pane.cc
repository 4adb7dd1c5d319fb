// SPDX-License-Identifier: ISC
#include "tmux_pane.h"

#include "testkit/text.h"

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testkit {

namespace {

// At this size tmux starts to drop the oldest rows, and a row's index in the capture would no
// longer be its place in the transcript.
constexpr long HISTORY_LIMIT = 2000; // tmux's default

} // namespace

void resize_pane(TmuxTerminal &t, int columns, int rows) {
    t.tmux({"resize-window", "-t", t.pane_flag("window_id"), "-x", std::to_string(columns), "-y",
            std::to_string(rows)});
    // tmux may tell the terminal a moment later: the size is there once
    // the kernel has it, where the program asks for it.
    int tty = open(t.pane_flag("pane_tty").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0)
        throw std::runtime_error("cannot open the pane's terminal");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    winsize size{};
    // A failing ioctl ends the loop too. Size then keeps its last value, zeros at first, and the
    // check after the loop decides.
    while (ioctl(tty, TIOCGWINSZ, &size) == 0 && (size.ws_col != columns || size.ws_row != rows) &&
           std::chrono::steady_clock::now() < end)
        pause_briefly();
    close(tty);
    if (size.ws_col != columns || size.ws_row != rows)
        throw std::runtime_error("the pane's terminal did not take the new size");
}

void feed_pane_from(TmuxTerminal &t, const std::string &command) {
    // These bytes bypass sent(), so wait_for_key_wait() does not count on their having been read.
    t.tmux({"pipe-pane", "-I", "-t", t.pane_flag("pane_id"), command});
}

void stop_feeding_pane(TmuxTerminal &t) {
    // Without a command, pipe-pane closes the pane's pipe. A pane has only one, so this ends a
    // copy begun by copy_pane_output() as well.
    t.tmux({"pipe-pane", "-t", t.pane_flag("pane_id")});
}

testing::AssertionResult turns_pages_while_a_key_is_held(TmuxTerminal &t,
                                                         const std::function<bool()> &enough) {
    feed_pane_from(t, "while printf ' '; do sleep 0.035; done");
    bool turned = t.wait_for([&](const std::string &) { return enough(); }, 60);
    // The key is let go before the result is looked at, so a failure does not leave it held down.
    stop_feeding_pane(t);
    if (turned)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not enough pages turned while the key was held:\n"
                                       << t.screen();
}

testing::AssertionResult ends_while_a_key_never_stops(TmuxTerminal &t, int status) {
    // The feed is not stopped here, since the program has to end while input still comes.
    feed_pane_from(t, "while printf x; do sleep 0.005; done");
    int ended = t.wait_exit(60);
    if (ended == status)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "exit status " << ended << " (-1: still running), not " << status << ":\n"
           << t.screen();
}

void copy_pane_output(TmuxTerminal &t, const std::string &file) {
    t.tmux({"pipe-pane", "-O", "-t", t.pane_flag("pane_id"), "cat >> " + shell_quote(file)});
}

void SeenRows::look() {
    long history = std::stol(t_.pane_flag("history_size"));
    std::vector<std::string> rows = t_.rows();
    // A row keeps its place as it scrolls: row 4 with 30 rows of history is place 34, and still is
    // when five more lines have moved it into the history. One place may show several texts over
    // time, hence a set.
    for (std::size_t i = 0; i < rows.size(); ++i)
        seen_[history + static_cast<long>(i)].insert(rows[i]);
    ++looks_;
}

long SeenRows::cursor_place() {
    return std::stol(t_.pane_flag("history_size")) + t_.cursor().second;
}

std::vector<std::string> SeenRows::unseen(long from) {
    // The capture runs from the start of the history to the end of the screen, so that index i is
    // the same place that look() notes.
    std::vector<std::string> rows = rows_of(
        t_.tmux({"capture-pane", "-p", "-S", "-", "-E", "-", "-t", t_.pane_flag("pane_id")}));
    if (std::stol(t_.pane_flag("history_size")) >= HISTORY_LIMIT)
        throw std::runtime_error("the transcript outgrew tmux's history");
    std::vector<std::string> missed;
    for (std::size_t i = static_cast<std::size_t>(from); i < rows.size(); ++i) {
        if (rows[i].find_first_not_of(' ') == std::string::npos)
            continue;
        auto at = seen_.find(static_cast<long>(i));
        // The whole row must match. If place 34 was seen as "ab" and now reads "abc", it is
        // reported as "row 34: abc".
        if (at == seen_.end() || at->second.count(rows[i]) == 0)
            missed.push_back("row " + std::to_string(i) + ": " + rows[i]);
    }
    return missed;
}

} // namespace testkit
