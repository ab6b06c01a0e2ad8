// The program's single command loop, and the short loops of help and the
// directory picker.  Before each key the main loop does the redraws
// commands asked for, places the text cursor, shows "Ready!" or "Make
// selection" and the mouse cell; then it reads one event and dispatches it
// (core/key_dispatch.h).  A short loop only shows the mouse cell while it
// waits.
#pragma once

#include "app/modes.h"
#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// Runs until Alt-Q, or Esc at top level with Esc exits at top level on.
void main_loop();

// The work of a pass before the event is read (steps 1-4).
void prepare_pass();

// A pass's handling of one event read (steps 6-9).
LoopStep handle_event(ui::KeyCode code);

// Reads events and dispatches them until the mode, a short loop's that
// has just been entered, leaves the stack; then returns to whatever read
// the key that opened it.  Nothing for a mode of the main loop.
void run_short_loop(app::Mode mode);

}  // namespace core
