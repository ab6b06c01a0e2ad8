#include "platform/ending_signals.h"

namespace dos {
namespace {

constexpr int kClassic[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                            SIGILL,    SIGTRAP, SIGSYS,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};

SignalList make_list() {
  SignalList list;
  for (int number : kClassic) list.numbers[list.count++] = number;
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    if (list.count < static_cast<int>(sizeof list.numbers / sizeof list.numbers[0]))
      list.numbers[list.count++] = number;
  return list;
}

}  // namespace

const SignalList& ending_signals() {
  static const SignalList list = make_list();
  return list;
}

bool is_fault_signal(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL || signal_number == SIGABRT;
}

void add_holdable_ending_signals(sigset_t& set) {
  const SignalList& list = ending_signals();
  for (int k = 0; k < list.count; ++k)
    if (!is_fault_signal(list.numbers[k])) sigaddset(&set, list.numbers[k]);
}

}  // namespace dos
