// SPDX-License-Identifier: ISC
#include "faults_test_fixtures.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace faults_test {

namespace {

// Builds lines such as "MSG39 Press any key to continue (A)". The number is the line's index from
// 0, so a catalogue of 41 lines ends with the open-failure text and has no heading.
std::string catalogue_with(int lines, const std::string &tag) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        std::string text = "filler " + std::to_string(i);
        if (i == 39)
            text = prompt + tag;
        if (i == 40)
            text = "Cannot open file" + tag;
        if (i == 41)
            text = "File number:" + tag;
        if (i == 42)
            text = "File name:" + tag;
        if (i == 52)
            text = heading + tag;
        s += "MSG" + std::to_string(i) + " " + text + "\r\n";
    }
    return s;
}

} // namespace

std::string catalogue(int lines) {
    return catalogue_with(lines, "");
}

std::string catalogue_tagged(const std::string &whose) {
    return catalogue_with(60, " (" + whose + ")");
}

testing::AssertionResult pages_of_one_catalogue(const std::function<void(bool)> &change,
                                                const std::function<testkit::RunResult()> &run,
                                                int times) {
    // Each catalogue is run once alone, before anything changes underneath, to learn the two
    // outputs that count as right.
    change(true);
    const std::string one = run().out;
    change(false);
    const std::string other = run().out;
    // If both gave the same pages, a run that mixed them could not be told apart and the test
    // would prove nothing.
    if (one == other)
        return testing::AssertionFailure() << "the two catalogues give the same pages:\n" << one;
    // Lives until the function returns by whichever path, and its destructor then stops the
    // changes.
    KeepChanging changing(change);
    for (int i = 0; i < times; ++i) {
        testkit::RunResult r = run();
        // A page made of texts from both catalogues equals neither output and so fails here.
        if ((r.out != one && r.out != other) || r.exit_code != 0)
            return testing::AssertionFailure()
                   << "run " << i << " (exit status " << r.exit_code << ") showed\n"
                   << r.out << "\nwhere one catalogue gives\n"
                   << one << "\nand the other\n"
                   << other;
    }
    return testing::AssertionSuccess();
}

// The thread uses stop_ as soon as it starts, so stop_ must stay declared before thread_ in the
// class: members are initialised in the order of their declaration.
KeepChanging::KeepChanging(std::function<void(bool)> step)
    : thread_([this, step = std::move(step)] {
          for (bool first = true; !stop_.load(); first = !first)
              step(first);
      }) {}

KeepChanging::~KeepChanging() {
    // Set before the join, which would otherwise never return. A step already running is finished
    // first, so step must still be usable until then.
    stop_.store(true);
    thread_.join();
}

std::string report_lines(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

std::string screen_of(const Rows &rows, int height) {
    // Starts with every row blank. Row numbers count from 0 and must be below height; where two
    // pairs name the same row, the later one wins.
    std::vector<std::string> all(static_cast<std::size_t>(height));
    for (const auto &[row, text] : rows)
        all[static_cast<std::size_t>(row)] = text;
    std::string s;
    // The last row ends with a newline too, so a screen of 25 rows has 25 of them.
    for (const auto &r : all)
        s += r + "\n";
    return s;
}

Rows lines_at(int first_row, int step, int first_line, int last_line) {
    Rows rows;
    for (int n = first_line; n <= last_line; ++n)
        rows.emplace_back(first_row + (n - first_line) * step, "line " + std::to_string(n));
    return rows;
}

Rows operator+(Rows a, const Rows &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

testing::AssertionResult screen_is(testkit::TmuxTerminal &t, const Rows &rows, int height) {
    std::string expected = screen_of(rows, height);
    // The screen is taken once, so the message shows the very text that was compared.
    std::string shown = t.screen();
    if (shown == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected\n"
                                       << expected << "but the screen shows\n"
                                       << shown;
}

testing::AssertionResult page_at_wait(testkit::TmuxTerminal &t, const Rows &rows, int height) {
    // Looking at the screen before the program waits could catch a page half drawn.
    if (!t.wait_for_key_wait())
        return testing::AssertionFailure() << "no wait for a key; the screen shows\n" << t.screen();
    return screen_is(t, rows, height);
}

AtATerminal::AtATerminal(std::string built) : built_(std::move(built)) {
    dir_.write("init.err", catalogue());
    link_to(built_);
}

void AtATerminal::link_to(const std::string &built) {
    // linked_ starts out empty, so the constructor's call makes the first link; later calls
    // replace it only when the build changes.
    if (built == linked_)
        return;
    std::string link = dir_.at("faults");
    // symlink fails if the name exists, so the old link goes first. The result is not checked
    // because the first time there is none to remove.
    unlink(link.c_str());
    if (symlink(built.c_str(), link.c_str()) != 0)
        ADD_FAILURE() << link << ": " << std::strerror(errno);
    linked_ = built;
}

testkit::TmuxTerminal &AtATerminal::start(const std::vector<std::string> &args,
                                          testkit::TerminalOptions options,
                                          const std::string &built) {
    std::vector<std::string> argv{dir_.at("faults")};
    argv.insert(argv.end(), args.begin(), args.end());
    // A build named here holds for this start alone: the next start without one links back to the
    // fixture's own.
    return launch(argv, std::move(options), built.empty() ? built_ : built);
}

testkit::TmuxTerminal &AtATerminal::start_command(const std::vector<std::string> &argv,
                                                  testkit::TerminalOptions options) {
    return launch(argv, std::move(options), built_);
}

testkit::TmuxTerminal &AtATerminal::launch(const std::vector<std::string> &argv,
                                           testkit::TerminalOptions options,
                                           const std::string &built) {
    link_to(built);
    if (options.cwd.empty())
        options.cwd = dir_.path();
    // Ends the previous terminal before the new one is made. With the assignment alone, the new
    // one would be built while the old still existed. References returned by earlier starts are
    // invalid from here on.
    t_.reset();
    t_ = std::make_unique<testkit::TmuxTerminal>(argv, options);
    return *t_;
}

void AtATerminal::expect_exit(int status) {
    // Needs a start before it, since t_ is empty until then.
    EXPECT_TRUE(testkit::ended_as_found(*t_, status));
}

} // namespace faults_test
