// What one key does once the main loop has dealt with Alt-Q and Find File:
// "*" in every mode, the menu bar in bar mode, the mouse on the menu bar
// and the borders, and otherwise the mode that handles the key's kind
// (mode_table.h); codes of no kind go to the menu tree.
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

// One key in the current mode.
LoopStep dispatch_key(ui::KeyCode code);

}  // namespace core
