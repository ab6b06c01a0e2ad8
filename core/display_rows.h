// The main loop's answer to a terminal resized between 24 and 25 rows in
// the 25-line mode: the screen is laid out again for the new row count as
// at start (the windows re-divided, the frame and whatever the mode in
// front shows drawn again).
#pragma once

namespace core {

struct DisplayRowsState {
  // The row count changed while a mode covered the file windows (the
  // viewer put back a screen saved at the old count): they are drawn
  // whole when they show again.
  bool covered_windows_stale = false;
};
DisplayRowsState& display_rows_state();
void display_rows_reset();

// Takes the row count the terminal calls for (ui::screen_follow_display_rows)
// and draws the screen again for it; nothing when the count stays.
void follow_display_rows();

// Before each pass: the file windows drawn whole when they show again
// after the row count changed under a mode that covered them.
void redraw_windows_laid_out_while_covered();

}  // namespace core
