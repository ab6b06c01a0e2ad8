// Program-wide flags that the main loop examines and the commands raise.
//
// One record for the whole run; tests reset it with app_state_reset().
// A mode's flag is set and cleared where that mode is entered and left
// (tree_mode by the tree window and the picker, viewer_open by the viewer,
// ...); file_window_hidden by every mode that covers the file windows.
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

  bool find_file_active = false;
  bool tree_mode = false;
  bool viewer_open = false;
  bool colour_setup_active = false;
  bool file_window_hidden = false;
};

AppState& app();
void app_state_reset();

}  // namespace app
