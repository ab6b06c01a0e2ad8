// The signals that end the process by default, as the fatal-signal path
// and the creation of unfinished files see them.
//
// Every signal whose default action is to terminate (with or without a
// core dump) is one, but SIGKILL and SIGSTOP, which cannot be caught, and
// SIGINT, which the break handling takes.  That includes the ones nobody
// expects a file manager to get (SIGUSR1, SIGALRM, SIGXCPU from a CPU limit,
// SIGPROF, the real-time signals, ...): each must put the terminal back and
// remove an unfinished copy before the process dies by it.
#pragma once

#include <signal.h>

namespace dos {

struct SignalList {
  int count = 0;
  int numbers[96] = {};
};

// Every ending signal, the real-time ones included (SIGRTMIN..SIGRTMAX as
// the C library leaves them to programs).
const SignalList& ending_signals();

// The ones raised by the program's own faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT): they cannot be held off, the others can.
bool is_fault_signal(int signal_number);

// Adds every ending signal that can be held off to `set`.
void add_holdable_ending_signals(sigset_t& set);

}  // namespace dos
