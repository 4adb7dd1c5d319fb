// SPDX-License-Identifier: ISC
// What a program is doing, as the kernel shows it in /proc: whether it waits
// for a key, how much it has read, and whether what it wrote to a
// pseudo-terminal has been taken by the terminal on the other side. Tests
// wait for these states instead of guessing from a screen that has been
// quiet for a while.
#pragma once

#include <string>

namespace testkit {

// A process, or one of its threads (tid 0: the process itself).
struct Task {
    int pid = 0;
    int tid = 0;
};

// How a task waits for its terminal: asleep in poll, ppoll, select or
// pselect on a terminal, without a time limit (or in a read of a terminal)
// or with one.
enum class TerminalWait {
    none,    // running, or waiting for something else
    for_key, // for the next key, however long it takes
    timed,   // for the rest of a key's sequence, or until the input that
             // followed a key has stopped coming (100 ms at a time)
};
TerminalWait terminal_wait_of(Task task);

// Whether the task waits for a key: TerminalWait::for_key.
bool waiting_for_key(Task task);

// Waits until the task waits so; false when it ended or the timeout passed
// first.
bool wait_for_terminal_wait(Task task, TerminalWait wait, double timeout_seconds = 20);

// What a process has done so far, for telling one wait from the next: the
// bytes its reads have returned, and how often it has gone to sleep or been
// preempted.
struct Progress {
    unsigned long long bytes_read = 0;
    unsigned long long switches = 0;
};
Progress progress_of(int pid);

// Whether a process has ended (or become a zombie).
bool ended(int pid);

// The master side of a pseudo-terminal that another process (a terminal
// emulator) holds, duplicated into this one, found by the slave's name
// (/dev/pts/N); -1 when it cannot be had (an old kernel, no permission).
// Never read from it: the emulator's input is the program's output.
int duplicate_master(int holder_pid, const std::string &slave_name);

// Whether nothing the program wrote is left unread on that master side
// (including what the kernel has not yet moved to it). Only whether; the
// emulator may still be digesting what it read.
bool master_drained(int master);

} // namespace testkit
