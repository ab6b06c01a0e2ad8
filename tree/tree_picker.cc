// The directory picker: the tree in a box on the right half of the screen,
// opened from a line editor field, whose Enter gives the highlighted
// directory's path.  It is a mode with a short loop of its own; its keys
// are the mode table's (core/), which end it through tree_picker_done.
#include "tree/tree_commands.h"

#include "app/app_state.h"
#include "app/modes.h"
#include "tree/tree_draw.h"
#include "tree/tree_model.h"
#include "tree/tree_window.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace tree {

namespace {

constexpr int kBoxWidth = 46;

// The tree window's view as it was, when the picker opened over it (from
// Mkdir's name): its prompt goes on, and its own leaving decides about
// the tree file.
void give_back_window() {
  const PickerState& p = picker_state();
  tree_view() = p.window_view;
  TreeState& t = tree_state();
  if (t.generation == p.window_generation) {
    t.tree_current = p.window_current;
    t.start = p.window_start;
    t.tree_path = p.window_path;
    return;
  }
  // The picker built the tree anew: the window shows the new one.
  tree_view().tree_first_row = tree_view().tree_first_level = 0;
  t.tree_current = t.start = tree_locate();
  tree_node_path();
  tree_show_path();
  tree_scroll_into_view();
  tree_draw_all();
}

}  // namespace

std::optional<std::string> tree_pick_directory() {
  PickerState& p = picker_state();
  const bool over_window = app::mode_entered(app::Mode::kTree);
  if (!app::enter_mode(app::Mode::kPicker)) {
    ui::tone_refused();
    return std::nullopt;
  }
  p = PickerState{};
  p.over_window = over_window;
  if (over_window) {
    const TreeState& t = tree_state();
    p.window_view = tree_view();
    p.window_current = t.tree_current;
    p.window_start = t.start;
    p.window_path = t.tree_path;
    p.window_generation = t.generation;
  }

  tree_set_view(true);
  const TreeView& v = tree_view();
  ui::PopupBox box;
  box.top = static_cast<std::uint8_t>(v.tree_top);
  box.left = static_cast<std::uint8_t>(v.tree_left);
  box.height = static_cast<std::uint8_t>(v.tree_rows);
  box.width = kBoxWidth;
  box.flags = ui::kBoxSave;
  const int previous_role = ui::select_role(ui::kRoleBackground);
  ui::box_open(box);
  ui::select_role(ui::kRoleNormal);
  tree_show(true);

  app::run_mode(app::Mode::kPicker);

  ui::box_close(box);
  app::app().cursor_update_request = false;
  if (p.over_window)
    give_back_window();
  else
    tree_leave();
  ui::select_role(previous_role);
  std::optional<std::string> chosen = std::move(p.choice);
  p = PickerState{};
  return chosen;
}

void tree_picker_done(bool chosen) {
  PickerState& p = picker_state();
  if (chosen)
    p.choice = tree_state().tree_path;
  else
    p.choice.reset();
  app::leave_mode(app::Mode::kPicker);
}

void tree_picker_abandoned() {
  if (picker_state().over_window) give_back_window();
  picker_state() = PickerState{};
}

}  // namespace tree
