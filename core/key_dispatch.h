// What one key does: it is sorted into its kind where it happens and
// handed to the mode that takes that kind (core/mode_table.h), from the
// top of the mode stack down.
#pragma once

#include "ui/keys.h"

namespace core {

// Whether the main loop goes on after a key.
enum class LoopStep { kGoOn, kLeave };

// What the loop keeps between keys: a right-button or two-button drag that
// tags or untags a range, and its anchor entry.
struct DispatchState {
  bool dragging = false;
  int anchor = 0;
  // Keys refused since the loop was entered.
  int refused = 0;
};
DispatchState& dispatch_state();
// No drag; done each time the main loop is entered.
void dispatch_reset();

// A refused key: the error tone and nothing else.
void refuse_key();

// One key in the modes as they are now.
LoopStep dispatch_key(ui::KeyCode code);

}  // namespace core
