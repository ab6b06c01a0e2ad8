#include "core/display_rows.h"

#include <cstddef>

#include "app/settings.h"
#include "core/mode_stack.h"
#include "exec/run_command.h"
#include "filewin/window_ring.h"
#include "setup/colour_setup.h"
#include "tree/tree_window.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "viewer/viewer.h"

namespace core {

namespace {

DisplayRowsState g_display_rows;

// The modes that own the whole screen, and how each draws it again; the
// file windows (and Find File over them) are drawn by redraw_screen.
struct ModeRedraw {
  app::Mode mode;
  void (*redraw)();
};
constexpr ModeRedraw kModeRedraws[] = {
    {app::Mode::kTree, tree::tree_redraw_window},
    {app::Mode::kViewer, viewer::view_redraw_screen},
    {app::Mode::kColourSetup, setup::setup_colors_redraw},
};

}  // namespace

DisplayRowsState& display_rows_state() { return g_display_rows; }
void display_rows_reset() { g_display_rows = DisplayRowsState{}; }

void follow_display_rows() {
  // The next pass draws the mouse cell again.
  if (app::settings().use_mouse != 0) ui::show_mouse_cell(false);
  if (ui::screen_follow_display_rows()) {
    filewin::divide_screen();
    bool drawn = false;
    for (const ModeRedraw& m : kModeRedraws) {
      if (top_mode() != m.mode) continue;
      m.redraw();
      drawn = true;
    }
    if (file_windows_covered()) {
      g_display_rows.covered_windows_stale = true;
    } else if (!drawn) {
      exec::redraw_screen();
    }
  }
}

void redraw_windows_laid_out_while_covered() {
  if (!g_display_rows.covered_windows_stale || file_windows_covered()) return;
  g_display_rows.covered_windows_stale = false;
  exec::redraw_screen();
}

}  // namespace core
