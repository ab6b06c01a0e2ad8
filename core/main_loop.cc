/*
 * Runs the program's key loop: each pass settles pending redraws and cursor requests, flushes the
 * screen, waits for an event and dispatches it, until a step answers kLeave. A mode with a short
 * loop gets a nested one that skips those passes.
 */
#include "core/main_loop.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "core/display_rows.h"
#include "core/mode_stack.h"
#include "core/mode_table.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/status_line.h"
#include "ui/interrupts.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace core {

namespace {

bool mouse_in_use() { return app::settings().use_mouse != 0; }

}  // namespace

void prepare_pass() {
  // Goes first, so that the cursor, status line and mouse cell below are drawn over the finished
  // windows.
  redraw_windows_laid_out_while_covered();
  app::AppState& a = app::app();
  // Covered windows keep their redraw until they are shown again.
  if (!file_windows_covered()) {
    if (a.redraw_request < 0) {
      filewin::refresh_windows(false);
    } else if (a.redraw_request > 0) {
      filewin::refresh_windows(true);
      filewin::draw_frame_values();
    }
    a.redraw_request = 0;
  }
  if (a.cursor_update_request) {
    ui::set_position(a.cursor_update_row, a.cursor_update_column);
    ui::cursor_to_position();
    a.cursor_update_request = false;
  }
  filewin::show_status(filewin::StatusField::kLeft, {ui::bar_mode() ? "Make selection" : "Ready!"});
  if (mouse_in_use()) ui::show_mouse_cell(true);
}

LoopStep handle_event(ui::KeyCode code) {
  // Alt-Q leaves at once, whatever the mode.
  if (code == ui::kKeyAltQ) return dispatch_key(code);
  if (mouse_in_use()) ui::show_mouse_cell(false);
  // A break pressed while the program waited for a key is forgotten.
  ui::clear_breaks();
  return dispatch_key(code);
}

void main_loop() {
  dispatch_reset();
  for (;;) {
    prepare_pass();
    ui::screen_flush();
    ui::KeyCode code = ui::kKeyNone;
    // False means the row count changed and there is no key to dispatch; the new pass then shows
    // the mouse cell again.
    if (!ui::get_event_or_rows_change(code)) {
      follow_display_rows();
      continue;
    }
    if (handle_event(code) == LoopStep::kLeave) return;
  }
}

void run_short_loop(app::Mode mode) {
  if (!mode_rule(mode).short_loop) return;
  const ModeRow& row = mode_row(mode);
  // The loop ends by the mode leaving the stack; a kLeave from dispatch_key is dropped.
  while (mode_on_stack(mode)) {
    if (mouse_in_use()) ui::show_mouse_cell(true);
    const ui::KeyCode code = ui::get_event();
    if (mouse_in_use()) ui::show_mouse_cell(false);
    (void)dispatch_key(code);
    // Runs even after the key that closed the mode, since the stack is tested only before the next
    // key.
    if (row.after_key != nullptr) row.after_key();
  }
}

}  // namespace core
