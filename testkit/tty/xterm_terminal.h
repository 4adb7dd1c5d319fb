// SPDX-License-Identifier: ISC
// A real xterm for tests where what the terminal itself does matters: its
// window title, and the answers it types back into the program's input
// when asked (a cursor position, its colours). It runs on an X server of its
// own (Xvfb), around a program under the wrapper of terminal_program.h.
#pragma once

#include "testkit/tty/terminal_program.h"

#include <string>
#include <vector>

namespace testkit {

class XtermTerminal : public TerminalProgram {
  public:
    // Whether Xvfb and xterm are installed.
    static bool available();

    XtermTerminal(const std::vector<std::string> &argv, const TerminalOptions &options = {});
    ~XtermTerminal() override;

    // The xterm window's title, as the window manager would show it.
    std::string title();

    // Waits until xterm has read everything the program wrote and gone back
    // to sleep: it has acted on all of it (a title taken, an answer typed).
    void wait_drawn() override;

  protected:
    // xterm writes an answer as it reads what asks for it: once drawn, it
    // is on the slave side.
    bool input_pending() override;

  private:
    int server_pid_ = 0;
    int xterm_pid_ = 0;
    std::string display_;
    int master_ = -1; // xterm's master side, duplicated
    int slave_ = -1;  // its slave side, opened by the test
};

} // namespace testkit
