// SPDX-License-Identifier: ISC
// An X server of a test's own (Xvfb), on a display that it picks free, for
// windows that the test draws into and clicks: an xterm, a wine console.
#pragma once

#include <string>
#include <vector>

namespace testkit {

class XServer {
  public:
    // Whether Xvfb and xdotool are installed.
    static bool available();

    // Starts the server; throws when it does not start.
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N", for DISPLAY.
    const std::string &display() const { return display_; }
    // "DISPLAY=:N", for a program's environment.
    std::string display_variable() const { return "DISPLAY=" + display_; }

  private:
    int pid_ = 0;
    std::string display_;
};

// Runs xdotool with these arguments on the display; its standard output.
std::string xdotool(const XServer &server, const std::vector<std::string> &args);

} // namespace testkit
