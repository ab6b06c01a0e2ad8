// The directory tree of the current drive and the view the tree window and
// the directory picker share.
//
// The tree holds the root of one drive and every directory below it, each
// a TreeNode with its links to parent, first child and both siblings.  The
// root is the one node kept in the state record itself; every other node
// comes from the heap (allocate_or_die) and is released with tree_free.
// Every change of shape ends with tree_number, so `row` and `level` are
// always valid.  One record for the whole run; tests reset it with
// tree_state_reset(), which releases the nodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tree {

// The longest DOS directory path the tree holds (drive, colon and
// backslashes included), as a window's path field allows: no node is
// made, read or shown whose path would be longer.
inline constexpr std::size_t kMaxTreePath = 64;
// Room for an 8.3 name and its zero.
inline constexpr std::size_t kNameSize = 13;

struct TreeNode {
  TreeNode* first_child = nullptr;
  TreeNode* next_sibling = nullptr;
  TreeNode* parent = nullptr;
  TreeNode* prev_sibling = nullptr;
  char name[kNameSize] = {};  // the 8.3 name; the root holds "X:\"
  // 32 bits: a drive of more than 32767 directories has that many rows.
  std::int32_t row = 0;    // display row (root 0)
  std::int32_t level = 0;  // depth (root 0), the display column index
};

struct TreeState {
  TreeNode tree_root;
  // Upper-case letter of the drive whose tree is held; ' ' for none.
  char tree_drive = ' ';
  // The next preparation scans the disk instead of reading the tree file.
  bool tree_rescan_pending = false;
  // The tree differs from what the tree file holds.
  bool tree_changed = false;
  TreeNode* tree_current = nullptr;  // the highlighted node
  TreeNode* start = nullptr;         // the active window's directory at opening
  // Between commands the full path of `tree_current` (tree_node_path).
  std::string tree_path;
  // Counts the trees built, so that a holder of node references can tell
  // when they went with the tree they belonged to.
  unsigned generation = 0;
};

// The view of the tree window or of the picker.
struct TreeView {
  int tree_top = 4;          // screen row of the first tree line
  int tree_left = 1;         // screen column of the first visible level cell
  int tree_rows = 20;        // visible tree rows
  int tree_levels = 5;       // visible levels, 15 columns each
  int tree_first_row = 0;    // vertical scroll
  int tree_first_level = 0;  // horizontal scroll
  bool tree_picker = false;  // drawn inside the picker's box
};

// What the picker holds while it is open: the tree window it may have
// opened over (given back unchanged afterwards) and its answer.
struct PickerState {
  bool over_window = false;
  TreeView window_view;
  TreeNode* window_current = nullptr;
  TreeNode* window_start = nullptr;
  std::string window_path;
  unsigned window_generation = 0;
  // The path Enter chose; nothing after Esc.
  std::optional<std::string> choice;
};

TreeState& tree_state();
TreeView& tree_view();
PickerState& picker_state();
// Releases every node and puts the records back to their start values.
void tree_state_reset();

// Columns of one level cell: connector, blank, name, blank, fill.
inline constexpr int kCellWidth = 15;

}  // namespace tree
