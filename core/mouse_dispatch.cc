/*
 * Turns mouse events in the file windows into tagging, or into an Enter key. mouse_press has
 * point_to_entry map the cell first and then reads the window's cursor, which supplies both ends
 * of a range. The anchor and the dragging flag stay in the dispatch state from one event to the
 * next, until mouse_release clears the flag.
 */
#include "core/mouse_dispatch.h"

#include "filewin/cursor_moves.h"
#include "filewin/filewin_state.h"
#include "filewin/tagging.h"

namespace core {

namespace {

// Rows 1 to 5 are the status frame; row 6, its bottom line, holds the
// mouse bar of a single window, which point_to_entry maps.
constexpr int kMouseBarRow = 6;

int cursor_entry() { return filewin::current_window().cursor; }

}  // namespace

LoopStep mouse_press(ui::KeyCode code) {
  int row = 0, column = 0;
  ui::get_mouse_cell(row, column);
  if (row < kMouseBarRow) return LoopStep::kGoOn;
  if (filewin::point_to_entry(row, column) < 2) return LoopStep::kGoOn;

  DispatchState& drag = dispatch_state();
  switch (code) {
    case ui::kMouseLeftPress:
      drag.anchor = cursor_entry();
      break;
    case ui::kMouseRightPress:
    case ui::kMouseRightDouble:
    case ui::kMouseBothPress:
      drag.dragging = true;
      drag.anchor = cursor_entry();
      filewin::tag_range(drag.anchor, drag.anchor, code == ui::kMouseBothPress);
      break;
    case ui::kMouseRightHeld:
    case ui::kMouseBothHeld:
      // Without a press that set dragging, a held button tags nothing. Pressed at entry 4 and held
      // at 7, the range is 4 to 7, measured from the anchor each time.
      if (drag.dragging) filewin::tag_range(drag.anchor, cursor_entry(), code == ui::kMouseBothHeld);
      break;
    case ui::kMouseLeftDouble:
      ui::push_back_key(ui::kKeyEnter);
      break;
    default:
      break;
  }
  return LoopStep::kGoOn;
}

LoopStep mouse_release(ui::KeyCode) {
  dispatch_state().dragging = false;
  return LoopStep::kGoOn;
}

}  // namespace core
