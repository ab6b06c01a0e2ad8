// The state of the setup screens, one record for the run.
//
// Only the Screen Colors setup keeps anything between keys: the ten
// attributes being edited on screen (one per colour role, in role order)
// and which role is being edited.  The role colours the screen uses change
// only when the setup is accepted or reset; while the setup owns the
// screen its mode is entered (app/modes.h).
#pragma once

#include <array>
#include <cstdint>

#include "ui/screen.h"

namespace setup {

struct SetupState {
  std::array<std::uint8_t, ui::kRoleCount> color_edit_table{};
  int edited_role = 0;  // 0..9, a ui::TextRole
};

SetupState& setup_state();
// The edit table empty and role 0 edited.  Does not leave a running colour
// setup; the app state's flag is reset with the app state.
void setup_reset();

}  // namespace setup
