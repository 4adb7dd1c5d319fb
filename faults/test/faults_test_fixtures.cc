// SPDX-License-Identifier: ISC
#include "faults_test_fixtures.h"

namespace faults_test {

std::string catalogue(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        std::string text = "filler " + std::to_string(i);
        if (i == 39)
            text = prompt;
        if (i == 40)
            text = "Cannot open file";
        if (i == 41)
            text = "File number:";
        if (i == 42)
            text = "File name:";
        if (i == 52)
            text = heading;
        s += "MSG" + std::to_string(i) + " " + text + "\r\n";
    }
    return s;
}

std::string report_lines(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

std::string screen_of(const Rows &rows, int height) {
    std::vector<std::string> all(static_cast<std::size_t>(height));
    for (const auto &[row, text] : rows)
        all[static_cast<std::size_t>(row)] = text;
    std::string s;
    for (const auto &r : all)
        s += r + "\n";
    return s;
}

testing::AssertionResult screen_becomes(testkit::TmuxTerminal &t, const Rows &rows, int height) {
    std::string expected = screen_of(rows, height);
    if (t.wait_for([&](const std::string &s) { return s == expected; }, 20))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected\n"
                                       << expected << "but the screen shows\n"
                                       << t.screen();
}

} // namespace faults_test
