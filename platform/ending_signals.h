// The signals that end the process by default, as the fatal-signal path
// and the creation of unfinished files see them.
//
// Every signal whose default action is to terminate (with or without a
// core dump) is one, but SIGKILL and SIGSTOP, which cannot be caught,
// SIGINT, which the break handling takes, and SIGXFSZ, which the program
// ignores (below).  That includes the ones nobody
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

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose
// default action ends the process in the middle of the write.  The program
// ignores it, so the write fails with EFBIG instead and is reported as a
// full disk is.  The first call takes note of the disposition found.
void ignore_file_size_signal();
// What a child program is to find of SIGXFSZ, as the program itself was
// started: `defaults` (the signals the child starts with at their default
// action) gains it, or loses it when it was found ignored.
void give_back_file_size_signal(sigset_t& defaults);
// Puts the disposition found back and forgets it (tests).
void file_size_signal_reset();

}  // namespace dos
