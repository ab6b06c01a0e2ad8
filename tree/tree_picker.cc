// The directory picker: the tree in a box on the right half of the screen,
// opened from a line editor field, whose Enter gives the highlighted
// directory's path.
#include "tree/tree_commands.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "tree/tree_draw.h"
#include "tree/tree_model.h"
#include "tree/tree_window.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace tree {

namespace {

constexpr int kBoxWidth = 46;

bool is_tree_key(ui::KeyCode code) {
  return (code >= ui::kKeyLeft && code <= ui::kKeyEnd) || code == ui::kKeyRoot ||
         code == ui::kKeyF3 || (code >= ui::kKeyCtrlLeft && code <= ui::kKeyCtrlZ);
}

bool is_tree_press(ui::KeyCode code) {
  return (code >= ui::kMouseLeftPress && code <= ui::kMouseRightDouble) ||
         code == ui::kMouseLeftHeld || code == ui::kMouseRightHeld;
}

// What the tree window had, when the picker opens from one of its own
// prompts (Mkdir's name): it is put back unchanged afterwards.
struct SavedWindow {
  TreeView view;
  TreeNode* current = nullptr;
  TreeNode* start = nullptr;
  std::string path;
  unsigned generation = 0;
};

std::optional<std::string> read_choice() {
  const bool mouse = app::settings().use_mouse != 0;
  for (;;) {
    if (mouse) ui::show_mouse_cell(true);
    const ui::KeyCode code = ui::get_event();
    if (mouse) ui::show_mouse_cell(false);
    if (code == ui::kKeyEnter) return tree_state().tree_path;
    if (code == ui::kKeyEsc) return std::nullopt;
    if (is_tree_key(code)) {
      tree_key(code);
    } else if (is_tree_press(code)) {
      int row = 0, column = 0;
      ui::get_mouse_cell(row, column);
      const TreeClick hit = tree_click(row, column);
      if (code == ui::kMouseLeftDouble && (hit == TreeClick::kOther || hit == TreeClick::kCurrent))
        ui::push_back_key(ui::kKeyEnter);
    }
  }
}

}  // namespace

std::optional<std::string> tree_pick_directory() {
  app::AppState& a = app::app();
  const bool in_window = a.tree_mode && !tree_view().tree_picker;
  SavedWindow saved;
  if (in_window) {
    const TreeState& t = tree_state();
    saved = {tree_view(), t.tree_current, t.start, t.tree_path, t.generation};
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

  std::optional<std::string> chosen = read_choice();

  ui::box_close(box);
  a.cursor_update_request = false;
  if (in_window) {
    // The window's prompt goes on; its own leaving decides about the file.
    tree_view() = saved.view;
    a.tree_mode = true;
    a.file_window_hidden = true;
    TreeState& t = tree_state();
    if (t.generation == saved.generation) {
      t.tree_current = saved.current;
      t.start = saved.start;
      t.tree_path = saved.path;
    } else {
      // The picker built the tree anew: the window shows the new one.
      tree_view().tree_first_row = tree_view().tree_first_level = 0;
      t.tree_current = t.start = tree_locate();
      tree_node_path();
      tree_show_path();
      tree_scroll_into_view();
      tree_draw_all();
    }
  } else {
    tree_leave();
  }
  ui::select_role(previous_role);
  return chosen;
}

}  // namespace tree
