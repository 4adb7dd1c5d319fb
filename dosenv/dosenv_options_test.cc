// SPDX-License-Identifier: ISC
// The options every program answers alike: only alone on the command line,
// --help only for a program with a usage text, which it ends with where the
// manual page is. Each case runs in a child
// whose standard output is its standard error, which the test reads.
#include "dosenv_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct OptionCase {
    const char *name;
    std::vector<std::string> args; // after the program's own path
    const char *usage;
    bool answered;
    const char *output; // a regular expression
    friend void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }
};

[[noreturn]] void answer(const OptionCase &c) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::vector<char *> argv{const_cast<char *>("prog")};
    for (const std::string &arg : c.args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    bool answered = dosenv_answer_standard_option(static_cast<int>(argv.size() - 1), argv.data(),
                                                  "prog", c.usage);
    std::fflush(stdout);
    std::_Exit(answered ? 0 : 1);
}

class StandardOption : public testing::TestWithParam<OptionCase> {};

TEST_P(StandardOption, IsAnsweredOnlyAlone) {
    EXPECT_EXIT(answer(GetParam()), testing::ExitedWithCode(GetParam().answered ? 0 : 1),
                GetParam().output);
}

const char usage[] = "Usage: prog FILE\n";

INSTANTIATE_TEST_SUITE_P(
    Options, StandardOption,
    testing::Values(OptionCase{"version",
                               {"--version"},
                               nullptr,
                               true,
                               "^prog \\(brimstar-lan-tools\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$"},
                    OptionCase{"version_with_a_usage_text",
                               {"--version"},
                               usage,
                               true,
                               "^prog \\(brimstar-lan-tools\\) "},
                    OptionCase{"version_beside_a_file", {"--version", "out"}, nullptr, false, "^$"},
                    OptionCase{"version_after_a_file", {"in", "--version"}, nullptr, false, "^$"},
                    OptionCase{"no_argument", {}, nullptr, false, "^$"},
                    OptionCase{"help_without_a_usage_text", {"--help"}, nullptr, false, "^$"},
                    OptionCase{"help",
                               {"--help"},
                               usage,
                               true,
                               "^Usage: prog FILE\n\nThe manual page: prog\\(1\\), at "
                               "/[^\n]*/man1/prog\\.1(\\.gz)?\n$"},
                    OptionCase{"help_beside_a_file", {"--help", "x"}, usage, false, "^$"},
                    OptionCase{"a_prefix_is_no_option", {"--vers"}, usage, false, "^$"}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
