// The stack of modes that own the screen: the file windows at the bottom,
// and each mode entered since over the one it interrupted.  Only the rules
// of the mode table (core/mode_table.h) let a mode on; it comes off when
// it leaves from the top.  The subsystems reach these through the requests
// of app/modes.h, which attach_mode_stack fills.
#pragma once

#include <array>
#include <cstddef>

#include "app/modes.h"

namespace core {

struct ModeStack {
  // modes[0] is always the file windows; modes[depth - 1] is on top.  No
  // mode is entered twice, so every mode fits at once.
  std::array<app::Mode, app::kModeCount> modes{};
  std::size_t depth = 1;
};
ModeStack& mode_stack();
// The file windows alone, and the stack answering the subsystems'
// requests.
void mode_stack_reset();
// Fills the requests of app/modes.h with the functions below.
void attach_mode_stack();

app::Mode top_mode();
bool mode_on_stack(app::Mode mode);
bool may_push_mode(app::Mode mode);
// On top when the rules let the mode be entered over the top now.
bool push_mode(app::Mode mode);
// Off when it is on top.
bool pop_mode(app::Mode mode);
// Whether a mode that covers the file windows is entered.
bool file_windows_covered();

// An abandoned command has left every short loop (the recovery point):
// their modes come off the top, each giving back what it holds.
void unwind_short_loops();

}  // namespace core
