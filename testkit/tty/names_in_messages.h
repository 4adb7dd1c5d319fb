// SPDX-License-Identifier: ISC
// The tests of a program's messages that show a name, written once for all
// four programs. A program's test file gives its table of cases (each with
// a name for the test) and a function that makes a case's run with a name
// in a scratch folder,
//     bool named_run(const testkit::ScratchDir &, const Case &,
//                    const testkit::NameForms &, testkit::NamedRun *);
// (false: the case cannot be made here), and says
//     TESTKIT_NAMES_IN_MESSAGES(Pressa, cases, named_run)
// for the tests: each case with each name in a pipe and on a pseudo-
// terminal in both locales, and all of them at the real terminals.
#pragma once

#include "testkit/private_mount.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/hostile_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#define TESTKIT_NAMES_IN_MESSAGES(Program, cases, named_run)                                       \
    class Program##NamesInMessages                                                                 \
        : public testing::TestWithParam<                                                           \
              std::tuple<std::decay_t<decltype((cases)[0])>, testkit::NameForms>> {};              \
                                                                                                   \
    TEST_P(Program##NamesInMessages, AreShownAtATerminalAndKeptInAPipe) {                          \
        testkit::ScratchDir dir;                                                                   \
        testkit::NamedRun run;                                                                     \
        if (!named_run(dir, std::get<0>(GetParam()), std::get<1>(GetParam()), &run))               \
            GTEST_SKIP() << "the case cannot be made here";                                        \
        if (run.needs_hidden_config_dirs)                                                          \
            TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();                                              \
        EXPECT_EQ(testkit::named_run_differences(run), "");                                        \
    }                                                                                              \
                                                                                                   \
    /* At tmux and xterm, in UTF-8 and in the C locale (xterm's 8-bit mode):                       \
       no title taken, nothing typed into the input; tmux in UTF-8 shows each                      \
       message with its name's "?", the letters as they are. */                                    \
    TEST(Program##AtRealTerminals, NoMessageDrivesThem) {                                          \
        std::vector<std::unique_ptr<testkit::ScratchDir>> folders;                                 \
        testkit::ScratchDir cwd;                                                                   \
        EXPECT_EQ(testkit::real_terminals_driven(testkit::named_runs(cases, named_run, folders),   \
                                                 cwd.path()),                                      \
                  "");                                                                             \
    }                                                                                              \
                                                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Program, Program##NamesInMessages,                                                         \
        testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(testkit::name_forms)),        \
        [](const auto &p) {                                                                        \
            return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).label;      \
        })
