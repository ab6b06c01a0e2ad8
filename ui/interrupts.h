// The program's own handling of device failures and of breaks.
//
// While the handlers are installed, a DOS call that meets a failing drive
// or device asks the user "Retry or Abort? " in the critical-error box
// instead of failing, and Ctrl-Break (SIGINT here) only raises the break
// counter; long operations look at it between files through
// check_interrupt, and a copy also between the blocks of one file.  They are installed at start-up, removed around child
// programs and at shutdown.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace ui {

inline constexpr std::int64_t kKeyLookInterval = 20;

// The state of the handlers.
struct InterruptState {
  bool installed = false;
  dos::CriticalErrorHook saved_hook = nullptr;  // the hook found at install
  std::uint16_t breaks = 0;                     // the break counter
  // A copy was stopped inside a file: the next check says stop without
  // asking again (until the main loop reads its next key).
  bool stop_confirmed = false;
  // When break_waiting last looked at the terminal for typed keys (-1: never).
  std::int64_t last_key_look_ms = -1;
  void (*abort_hook)() = nullptr;               // the shutdown sequence
};
InterruptState& interrupt_state();
// Removes the handlers if installed and forgets every setting, for tests.
void interrupts_reset();

void install_handlers();
void remove_handlers();

// The critical-error box: Retry, or on Abort the shutdown sequence, which
// does not return.
dos::CriticalAnswer critical_error_handler(const dos::CriticalError& error);
// The shutdown sequence run on Abort; it must not return.  Without one the
// process simply exits with code 1.
void set_abort_hook(void (*hook)());

// Raises the break counter; nothing else.
void break_handler();
// The break counter, with the SIGINTs received since it was last read.
std::uint16_t break_count();
// Cleared by the main loop after every key, with a confirmed stop.
void clear_breaks();

// 1 when the user wants the running long operation stopped, else 0.  The
// terminal is looked at for typed keys at most every kKeyLookInterval
// milliseconds (keys read already, every time).
int check_interrupt();
// Whether check_interrupt would have something to look at: a break, or
// Ctrl-C, Ctrl-U or Esc typed ahead.  It asks nothing and reads no key,
// and looks at the terminal at most every kKeyLookInterval milliseconds,
// so a long copy can ask it between blocks at no cost.
bool break_waiting();
// For an operation inside one file (a copy, between its blocks): when a
// break waits, the interrupt question is asked at once.  True for a stop;
// the operation's next check_interrupt then says stop too, without asking
// again, so the command ends there.
bool stop_within_file();

}  // namespace ui
