// SPDX-License-Identifier: ISC
#include "dosenv_signals.h"

#include "dosenv_win.h"

namespace {

void (*steps[DOSENV_CLEANUP_STEPS])(); // the cleanup steps, in the order added
volatile LONG step_count = 0;          // steps[0 .. step_count) are set
bool handler_set = false;

// Taken by the handler before the steps, and by a change that a step must
// see whole; a critical section, so that the thread that holds it may take
// it again.
CRITICAL_SECTION *steps_lock() {
    static CRITICAL_SECTION lock;
    static const bool ready = [] {
        InitializeCriticalSection(&lock);
        return true;
    }();
    (void)ready;
    return &lock;
}

// The console's Ctrl-C, Ctrl-Break and close (and the end of the session)
// come on a thread of their own. The steps run once, while the program's
// own thread can change nothing they look at; then the run ends as one
// that Ctrl-C interrupted, with every handle closed by the system (a file
// marked for deletion is then gone).
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    EnterCriticalSection(steps_lock());
    static bool cleaned = false;
    if (!cleaned) {
        cleaned = true;
        for (LONG i = 0; i < step_count; ++i)
            steps[i]();
    }
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE; // not reached
}

} // namespace

bool dosenv_signals_add_cleanup(void (*step)()) {
    for (LONG i = 0; i < step_count; ++i)
        if (steps[i] == step)
            return true;
    if (step_count == DOSENV_CLEANUP_STEPS)
        return false;
    dosenv_signals_hold();
    steps[step_count] = step;
    step_count = step_count + 1;
    dosenv_signals_release();
    // A Ctrl-C that the program was started to ignore (a process group of
    // its own) reaches no handler: it stays ignored.
    if (!handler_set)
        handler_set = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    return true;
}

void dosenv_signals_hold() {
    EnterCriticalSection(steps_lock());
}

void dosenv_signals_release() {
    LeaveCriticalSection(steps_lock());
}
