// SPDX-License-Identifier: ISC
// The signals whose default action ends a program, apart from its own
// faults: each program cleans up after every one of them (its temporary
// file, its progress line, the terminal) and then ends by it. The tests of
// every program hold it to this list.
#pragma once

#include <cctype>
#include <csignal>
#include <cstring>
#include <string>

namespace testkit {

inline constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT};

// "sigint", "sigusr1": a name for a test case.
inline std::string signal_case_name(int signo) {
    std::string name = "sig";
    const char *abbreviation = sigabbrev_np(signo);
    for (const char *c = abbreviation != nullptr ? abbreviation : "unknown"; *c != '\0'; ++c)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name;
}

} // namespace testkit
