// The program's single command loop: before each key the redraws commands
// asked for, the text cursor, "Ready!" or "Make selection" and the mouse
// cell; then one event, handed to Find File while it runs, and dispatched
// (core/key_dispatch.h).
#pragma once

#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// Runs until Alt-Q, or Esc at top level with Esc exits at top level on.
void main_loop();

// The work of a pass before the event is read (steps 1-4).
void prepare_pass();

// A pass's handling of one event read (steps 6-9).
LoopStep handle_event(ui::KeyCode code);

}  // namespace core
