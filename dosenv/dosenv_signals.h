// SPDX-License-Identifier: ISC
// The one handler of the signals that end a program, for every program.
//
// On POSIX, the signals whose default action ends the process, other than the
// program's own faults: SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU and SIGABRT. When one of
// them comes, the handler runs the cleanup steps that modules have added
// (the terminal given back, an unfinished output removed, the progress line
// erased), each once, in the order added, with every signal held; then it
// ends the program by the same signal, with its default action, so that the
// shell sees how the program ended. A signal that was ignored when the
// handler was set up (nohup, a background job) stays ignored. SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and the real-time signals keep their defaults (and
// the sanitizers' handlers); SIGTSTP and SIGCONT belong to the terminal
// (dosenv_tty.h). On Windows, the console's Ctrl-C, Ctrl-Break and close
// events take their place.
#pragma once

// How many cleanup steps a program may add.
constexpr int DOSENV_CLEANUP_STEPS = 8;

// Adds a step for the handler to run; the first step sets the handler up.
// A step runs inside the handler, so it may only make async-signal-safe
// calls. A step added before is not added again. False when there is no
// room left (nothing is added).
bool dosenv_signals_add_cleanup(void (*step)());
