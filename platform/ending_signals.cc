/*
 * Lists the signals that end the process and looks after the disposition of SIGXFSZ.
 * `ignore_file_size_signal` notes what it replaces in one shared record;
 * `give_back_file_size_signal` consults that when a child's default signals are put together, and
 * `file_size_signal_reset` restores and clears it.
 */
#include "platform/ending_signals.h"

namespace dos {
namespace {

constexpr int kClassic[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                            SIGILL,    SIGTRAP, SIGSYS,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

SignalList make_list() {
  SignalList list;
  for (int number : kClassic) list.numbers[list.count++] = number;
  // The C library supplies this range at run time, so the bound below keeps the list inside its
  // array. With glibc's usual 34 to 64, 51 entries are used.
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    if (list.count < static_cast<int>(sizeof list.numbers / sizeof list.numbers[0]))
      list.numbers[list.count++] = number;
  return list;
}

// SIGXFSZ as the program found it.
struct FileSizeSignal {
  bool taken = false;
  struct sigaction found {};
};
FileSizeSignal g_file_size_signal;

}  // namespace

const SignalList& ending_signals() {
  static const SignalList list = make_list();
  return list;
}

bool is_fault_signal(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL || signal_number == SIGABRT;
}

void ignore_file_size_signal() {
  FileSizeSignal& s = g_file_size_signal;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Only the first successful call saves the old disposition; a later one would save SIG_IGN as if
  // it had been found.
  if (sigaction(SIGXFSZ, &ignore, s.taken ? nullptr : &s.found) == 0) s.taken = true;
}

void give_back_file_size_signal(sigset_t& defaults) {
  const FileSizeSignal& s = g_file_size_signal;
  // An ignored signal stays ignored across exec; one left out of the
  // defaults keeps what the child inherits.
  if (s.taken && s.found.sa_handler == SIG_IGN)
    sigdelset(&defaults, SIGXFSZ);
  else
    sigaddset(&defaults, SIGXFSZ);
}

void file_size_signal_reset() {
  FileSizeSignal& s = g_file_size_signal;
  if (s.taken) sigaction(SIGXFSZ, &s.found, nullptr);
  s = FileSizeSignal{};
}

}  // namespace dos
