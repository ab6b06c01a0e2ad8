// The program's own handling of device failures and of breaks.
//
// While the handlers are installed, a DOS call that meets a failing drive
// or device asks the user "Retry or Abort? " in the critical-error box
// instead of failing, and Ctrl-Break (SIGINT here) only raises the break
// counter; long operations look at it between files through
// check_interrupt.  They are installed at start-up, removed around child
// programs and at shutdown.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace ui {

// The state of the handlers.
struct InterruptState {
  bool installed = false;
  dos::CriticalErrorHook saved_hook = nullptr;  // the hook found at install
  std::uint16_t breaks = 0;                     // the break counter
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
// Cleared by the main loop after every key.
void clear_breaks();

// 1 when the user wants the running long operation stopped, else 0.
int check_interrupt();

}  // namespace ui
