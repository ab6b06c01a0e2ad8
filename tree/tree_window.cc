/*
 * Opens, redraws and leaves the tree view, and turns keys and mouse clicks into moves of the
 * highlight. Opening sets the view's geometry, then tree_show prepares the tree and picks the
 * current node. After that, tree_key and tree_click both find a target node and pass it to
 * tree_move_highlight, which updates the state and the screen. The picker shares tree_set_view,
 * tree_show and tree_leave, and the tree_picker flag in the view tells tree_leave which of the two
 * is ending.
 */
#include "tree/tree_window.h"

#include <cstring>

#include "app/menu_tree.h"
#include "app/modes.h"
#include "app/settings.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/mouse_bar.h"
#include "platform/dos.h"
#include "tree/tree_draw.h"
#include "tree/tree_file.h"
#include "tree/tree_model.h"
#include "tree/tree_scan.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace tree {

namespace {

constexpr int kWindowLeft = 1;
constexpr int kWindowLevels = 5;
constexpr int kPickerLeft = 33;
constexpr int kPickerLevels = 3;

TreeNode* current() { return tree_state().tree_current; }

// Follows `step` through the preorder, so it can cross into another parent's subtree and land on a
// cousin. The root is alone on level 0 and gets null.
TreeNode* same_level(TreeNode* node, TreeNode* (*step)(const TreeNode*)) {
  const int level = node->level;
  for (TreeNode* n = step(node); n; n = step(n))
    if (n->level == level) return n;
  return nullptr;
}

TreeNode* page_up(TreeNode* node) {
  // With 20 visible rows, row 30 leads to row 10, at the last node in preorder on that row; row 15
  // gives -5, which no node has, so the root is the answer.
  const int target = node->row - tree_view().tree_rows;
  for (TreeNode* n = tree_prev(node); n; n = tree_prev(n))
    if (n->row == target) return n;
  return &tree_state().tree_root;
}

TreeNode* page_down(TreeNode* node) {
  const int target = node->row + tree_view().tree_rows;
  // Remembers the last node passed, so a target row below the tree ends on the final node.
  TreeNode* last = node;
  for (TreeNode* n = tree_next(node); n; n = tree_next(n)) {
    if (n->row == target) return n;
    last = n;
  }
  return last;
}

// These wrappers give every move the signature KeyTarget needs: tree_prev and tree_next take a
// const node, and pointers to such functions do not convert.
TreeNode* previous_node(TreeNode* n) { return tree_prev(n); }
TreeNode* next_node(TreeNode* n) { return tree_next(n); }
TreeNode* up_node(TreeNode* n) { return same_level(n, tree_prev); }
TreeNode* down_node(TreeNode* n) { return same_level(n, [](const TreeNode* m) { return tree_next(m); }); }
TreeNode* root_node(TreeNode*) { return &tree_state().tree_root; }
TreeNode* last_node(TreeNode*) { return tree_last(); }
TreeNode* parent_node(TreeNode* n) { return n->parent; }

struct KeyTarget {
  ui::KeyCode code;
  TreeNode* (*target)(TreeNode* node);
};

constexpr KeyTarget kKeyTargets[] = {
    {ui::kKeyLeft, previous_node},  {ui::kKeyCtrlLeft, previous_node},
    {ui::kKeyRight, next_node},     {ui::kKeyCtrlRight, next_node},
    {ui::kKeyUp, up_node},          {ui::kKeyCtrlW, up_node},
    {ui::kKeyDown, down_node},      {ui::kKeyCtrlZ, down_node},
    {ui::kKeyPgUp, page_up},        {ui::kKeyPgDn, page_down},
    {ui::kKeyHome, root_node},      {ui::kKeyRoot, root_node},
    {ui::kKeyEnd, last_node},       {ui::kKeyF3, parent_node},
};

bool drive_always_written(char letter) {
  const char* drives = app::settings().tree_write_drives;
  // strnlen limits the search to five bytes, so the setting may fill them without a terminating
  // zero. A blank letter, meaning no drive, never matches.
  return letter != ' ' && std::memchr(drives, letter, strnlen(drives, 5)) != nullptr;
}

}  // namespace

void tree_set_view(bool picker) {
  TreeView& v = tree_view();
  v = TreeView{};
  v.tree_top = 4;
  v.tree_left = picker ? kPickerLeft : kWindowLeft;
  v.tree_rows = ui::screen().screen_rows - 5;
  v.tree_levels = picker ? kPickerLevels : kWindowLevels;
  v.tree_picker = picker;
}

void tree_show(bool picker) {
  // Has to precede tree_locate: for a new drive it frees the old nodes, and the highlight and
  // start must point into the tree that replaces them.
  tree_prepare();
  TreeView& v = tree_view();
  v.tree_first_row = 0;
  v.tree_first_level = 0;
  TreeState& t = tree_state();
  t.tree_current = t.start = tree_locate();
  tree_node_path();
  if (!picker) tree_show_path();
  tree_scroll_into_view();
  tree_draw_frame();
  tree_draw_all();
  tree_place_cursor();
}

void tree_open_window() {
  // New shows the window again where it is already shown.
  if (!app::mode_entered(app::Mode::kTree) && !app::enter_mode(app::Mode::kTree)) {
    ui::tone_refused();
    return;
  }
  tree_set_view(false);
  tree_show(false);
  ui::draw_menu_bar(tree_menu_bar());
}

void tree_open_at_start() {
  filewin::draw_frame();
  filewin::draw_frame_values();
  tree_open_window();
}

void tree_redraw_window() {
  // Only the height is taken anew; tree_set_view would also throw away the scroll position.
  tree_view().tree_rows = ui::screen().screen_rows - 5;
  filewin::draw_frame();
  filewin::draw_frame_values();
  tree_show_path();
  tree_scroll_into_view();
  tree_draw_frame();
  tree_draw_all();
  tree_place_cursor();
  ui::draw_menu_bar(tree_menu_bar());
}

void tree_move_highlight(TreeNode* target) {
  TreeState& t = tree_state();
  if (!target || target == t.tree_current) return;
  TreeNode* previous = t.tree_current;
  t.tree_current = target;
  tree_node_path();
  tree_show_path();
  const int role = ui::select_role(ui::kRoleNormal);
  // A scroll shifts what every cell shows, so all is drawn again; otherwise only the old and new
  // nodes change. The start node gets its tagged colour back when the highlight leaves it.
  if (tree_scroll_into_view()) {
    tree_draw_all();
  } else {
    if (previous && node_visible(previous))
      tree_draw_node(previous, previous == t.start ? ui::kRoleTagged : kNoRole);
    tree_draw_node(target, ui::kRoleHighlighted);
  }
  ui::select_role(role);
  tree_place_cursor();
}

void tree_key(ui::KeyCode code) {
  TreeNode* node = current();
  if (!node) return;
  for (const KeyTarget& k : kKeyTargets) {
    if (k.code == code) {
      tree_move_highlight(k.target(node));
      return;
    }
  }
}

TreeClick tree_click(int row, int column) {
  const TreeView& v = tree_view();
  if (row == v.tree_top - 1) {
    const ui::KeyCode key = filewin::mouse_bar_key(column);
    if (key == 0) return TreeClick::kNothing;
    ui::push_back_key(key);
    return TreeClick::kButton;
  }
  // Only the cells of the tree itself count (not the picker's border).
  if (row < v.tree_top || row >= v.tree_top + v.tree_rows || column < v.tree_left)
    return TreeClick::kNothing;
  // From left edge 33, column 50 gives 17 / 15 = 1, the second cell. Columns left of the edge were
  // refused above, since a small negative difference would also divide to 0.
  const int index = (column - v.tree_left) / kCellWidth;
  if (index >= v.tree_levels) return TreeClick::kNothing;
  // Undoes the scroll: screen row 10 with top 4 and first row 20 is tree row 26.
  const int tree_row = row - v.tree_top + v.tree_first_row;
  const int level = index + v.tree_first_level;
  for (TreeNode* node = &tree_state().tree_root; node; node = tree_next(node)) {
    if (node->row > tree_row) break;  // rows only grow along the preorder
    if (node->row == tree_row && node->level == level) {
      if (node == current()) return TreeClick::kCurrent;
      tree_move_highlight(node);
      return TreeClick::kOther;
    }
  }
  return TreeClick::kNothing;
}

void tree_leave() {
  TreeState& t = tree_state();
  if (t.tree_changed) {
    const char letter = static_cast<char>('A' + dos::dos().current_drive());
    if (drive_always_written(letter)) {
      tree_file_write();
    } else if (app::settings().tree_write_prompt != 0) {
      const ui::KeyCode answer =
          ui::ask_key("Directory structure changed, write tree data to file? (y/N): ", 'Y');
      if (answer == 'Y' || answer == 'y') tree_file_write();
    }
  }
  // Cleared even when the write was declined, so the question returns only after another change.
  t.tree_changed = false;
  // The picker's own ending takes it off the mode stack.
  if (tree_view().tree_picker) return;
  app::leave_mode(app::Mode::kTree);
  filewin::draw_frame();
  ui::draw_menu_bar(app::main_menu_bar());
  filewin::draw_frame_values();
  filewin::refresh_windows(false);
}

}  // namespace tree
