// Program-wide requests that the main loop examines and the commands
// raise.  Which mode has the screen is not kept here: that is the mode
// stack's (app/modes.h).
//
// One record for the whole run; tests reset it with app_state_reset().
#pragma once

#include <cstdint>

namespace app {

struct AppState {
  // 0 none; positive: redraw the windows that changed and the frame values;
  // negative: redraw every window.
  std::int16_t redraw_request = 0;
  // Move the hardware cursor here before the next key.
  bool cursor_update_request = false;
  int cursor_update_row = 0;
  int cursor_update_column = 0;
  // 0 until the first full screen has been drawn; status-line writers and
  // the Extra File Info heading write nothing while it is 0.
  bool screen_ready = false;
};

AppState& app();
void app_state_reset();

}  // namespace app
