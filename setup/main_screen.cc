/*
 * Repaints the status frame, then its values, then the file windows, and leaves kRoleNormal
 * selected.
 */
#include "setup/main_screen.h"

#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "ui/screen.h"

namespace setup {

void redraw_main_screen() {
  filewin::draw_frame();
  filewin::draw_frame_values();
  filewin::refresh_windows(false);
  ui::select_role(ui::kRoleNormal);
}

}  // namespace setup
