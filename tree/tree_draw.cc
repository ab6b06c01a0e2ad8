/*
 * Maps the row and level stored in each node to screen cells through the view's offsets, and
 * paints the tree, its frame and the path line. tree_draw_all() repaints everything in one
 * preorder walk and relies on that order to blank a row before anything is put on it. Scrolling
 * changes the view alone, so the tree must be drawn again afterwards. The picker shares this code
 * but leaves out the borders and the path.
 */
#include "tree/tree_draw.h"

#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/display_frame.h"
#include "filewin/host_name_display.h"
#include "filewin/mouse_bar.h"
#include "platform/dos.h"
#include "tree/tree_model.h"
#include "ui/screen.h"

namespace tree {

namespace {

// Box-drawing codes of code page 437; 0xB3 is the vertical and 0xC4 the horizontal line.
constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kFirstWithNext = 0xC2;  // ┬
constexpr std::uint8_t kMiddle = 0xC3;         // ├
constexpr std::uint8_t kLast = 0xC0;           // └
constexpr int kRightBorder = 79;
constexpr int kLastInnerColumn = 78;

bool row_visible(int row) {
  const TreeView& v = tree_view();
  // The end is exclusive: with first row 10 and 20 rows, rows 10 to 29 are visible.
  return row >= v.tree_first_row && row < v.tree_first_row + v.tree_rows;
}
bool level_visible(int level) {
  const TreeView& v = tree_view();
  return level >= v.tree_first_level && level < v.tree_first_level + v.tree_levels;
}
int screen_row(int row) { return tree_view().tree_top + row - tree_view().tree_first_row; }

std::uint8_t connector(const TreeNode* node) {
  if (node == &tree_state().tree_root) return ' ';
  // A first child continues its parent's row, so it takes a plain line when it is alone and a
  // branch downwards when siblings follow.
  if (!node->prev_sibling) return node->next_sibling ? kFirstWithNext : kHorizontal;
  return node->next_sibling ? kMiddle : kLast;
}

void blank_row(int row) {
  const TreeView& v = tree_view();
  const int r = screen_row(row);
  if (v.tree_picker) {
    // The picker clears from its own left edge to column 78 and leaves the rest of the screen row
    // alone; a left edge of 20 gives 59 columns.
    ui::put_repeated_at(' ', kLastInnerColumn - v.tree_left + 1, r, v.tree_left);
    return;
  }
  const int previous = ui::select_role(ui::kRoleBackground);
  ui::put_char_at(kVertical, r, 0);
  ui::put_char_at(kVertical, r, kRightBorder);
  ui::select_role(previous);
  ui::put_repeated_at(' ', kLastInnerColumn, r, 1);
}

}  // namespace

bool node_visible(const TreeNode* node) { return row_visible(node->row) && level_visible(node->level); }
int node_screen_row(const TreeNode* node) { return screen_row(node->row); }
int node_screen_column(const TreeNode* node) {
  const TreeView& v = tree_view();
  return v.tree_left + (node->level - v.tree_first_level) * kCellWidth;
}

void tree_draw_frame() {
  const TreeView& v = tree_view();
  const int row = v.tree_top - 1;
  if (!v.tree_picker) {
    const int previous = ui::select_role(ui::kRoleBackground);
    ui::put_char_at(0xC6, row, 0);
    // Output continues where the last character ended: the fill takes columns 1 to 78 and the next
    // character lands on column 79.
    ui::put_repeated(0xCD, 78);
    ui::put_char(0xB5);
    ui::put_char_at(0xCF, row, 12);
    ui::select_role(previous);
  }
  if (app::settings().use_mouse != 0) filewin::draw_mouse_bar(row, true);
}

// Does not clip, so the caller checks node_visible() first.
void tree_draw_node(const TreeNode* node, int role) {
  ui::set_position(node_screen_row(node), node_screen_column(node));
  ui::put_char(connector(node));
  // Chosen after the connector is out, so that a highlight covers the name and fill but not the
  // line joining the tree.
  if (role != kNoRole) ui::select_role(role);
  ui::put_char(' ');
  ui::put_string(node->name);
  ui::put_char(' ');
  // Connector, two blanks, name and fill add up to 15 columns: a three-letter name gets 9 columns
  // of fill. With a child below, the fill is the line that leads to it.
  const int fill = 12 - static_cast<int>(std::strlen(node->name));
  ui::put_repeated(node->first_child ? kHorizontal : ' ', fill);
  if (role != kNoRole) ui::select_role(ui::kRoleNormal);
}

int tree_node_role(const TreeNode* node) {
  const TreeState& t = tree_state();
  if (node == t.tree_current) return ui::kRoleHighlighted;
  if (node == t.start) return ui::kRoleTagged;
  return kNoRole;
}

void tree_draw_all() {
  const TreeView& v = tree_view();
  const int previous = ui::select_role(ui::kRoleNormal);
  const int last_visible = v.tree_first_row + v.tree_rows - 1;
  // A first child shares its parent's row, so the row last blanked is remembered; blanking it a
  // second time would wipe the parent just drawn.
  int blanked = -1;
  int last_row = 0;
  for (const TreeNode* node = &tree_state().tree_root; node; node = tree_next(node)) {
    last_row = node->row;
    if (node->row != blanked && row_visible(node->row)) {
      blank_row(node->row);
      blanked = node->row;
    }
    // The line up to the previous sibling is drawn even when this node's own row is out of view.
    // With siblings on rows 3 and 7 it fills rows 4 to 6, which the previous sibling's descendants
    // have already had blanked.
    if (node->prev_sibling && level_visible(node->level)) {
      const int from = std::max(node->prev_sibling->row + 1, v.tree_first_row);
      const int to = std::min(node->row - 1, last_visible);
      const int column = node_screen_column(node);
      for (int r = from; r <= to; ++r) ui::put_char_at(kVertical, screen_row(r), column);
    }
    if (node_visible(node)) tree_draw_node(node, tree_node_role(node));
  }
  for (int r = std::max(last_row + 1, v.tree_first_row); r <= last_visible; ++r) blank_row(r);
  ui::select_role(previous);
}

bool tree_scroll_into_view() {
  TreeView& v = tree_view();
  const TreeNode* node = tree_state().tree_current;
  if (!node || node_visible(node)) return false;
  // Moves just far enough to put the node on the nearest edge: with 20 rows, row 25 gives first
  // row 6, so that rows 6 to 25 show.
  if (node->row >= v.tree_first_row + v.tree_rows) v.tree_first_row = node->row - v.tree_rows + 1;
  else if (node->row < v.tree_first_row) v.tree_first_row = node->row;
  if (node->level >= v.tree_first_level + v.tree_levels)
    v.tree_first_level = node->level - v.tree_levels + 1;
  else if (node->level < v.tree_first_level) v.tree_first_level = node->level;
  return true;
}

void tree_show_path() {
  if (tree_view().tree_picker) return;
  const int previous = ui::select_role(ui::kRoleNormal);
  ui::set_position(filewin::kPathRow, filewin::kPathColumn);
  ui::put_string_fixed(tree_state().tree_path, filewin::kPathWidth, ' ');
  ui::select_role(previous);
  // The frame's top line names the current directory as the medium has it
  // where that differs from its DOS name, as a file window names its
  // cursor entry (and never keeps the name of an entry the tree hides).
  const TreeState& t = tree_state();
  std::string host;
  // The root has no directory entry to ask about, so its host name line stays empty.
  if (t.tree_current != nullptr && t.tree_current != &t.tree_root) {
    const dos::DosResult<dos::EntryName> name = dos::dos().entry_name(t.tree_path);
    if (name.ok() &&
        (name.value.host_name != t.tree_current->name || !name.value.link_target.empty()))
      host = filewin::host_name_text(name.value.host_name, name.value.link_target);
  }
  filewin::show_host_name_line(host);
}

void tree_place_cursor() {
  const TreeNode* node = tree_state().tree_current;
  app::AppState& a = app::app();
  // The position is only recorded as a request here. The node must be in view for the row and
  // column to fall inside the tree.
  a.cursor_update_request = true;
  a.cursor_update_row = node_screen_row(node);
  // Seven columns in is the middle of the 15-column cell.
  a.cursor_update_column = node_screen_column(node) + 7;
}

}  // namespace tree
