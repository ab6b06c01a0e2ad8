// Drawing the tree as a horizontal outline: each node in a 15-column cell
// of its row and level (connector, blank, name, blank, fill), "─" fills
// leading into the first child's connector, and "│" joining later
// siblings down their parent's column.
//
// The view (tree_state.h) gives the visible rows and levels; a node is
// drawn only when both its row and its level are visible.  Outside the
// picker the tree window has side borders on columns 0 and 79 and its
// frame line on the row above the first tree row.
#pragma once

#include "tree/tree_state.h"

namespace tree {

// No colour role: the node is drawn in the colour in force.
inline constexpr int kNoRole = -1;

bool node_visible(const TreeNode* node);
int node_screen_row(const TreeNode* node);
int node_screen_column(const TreeNode* node);

// The frame line on the row above the tree; the mouse bar when the mouse
// is in use.
void tree_draw_frame();
// One visible node: its connector in the colour in force, then name and
// fill in `role` (and NORMAL TEXT after), or all in the colour in force.
void tree_draw_node(const TreeNode* node, int role);
// The role of a node: HIGHLIGHTED TEXT for the current node, TAGGED FILE
// NAME TEXT for the start node when it is not current, else none.
int tree_node_role(const TreeNode* node);
// Every visible row of the tree, blank rows below its end included.
void tree_draw_all();
// Scrolls the view so that the current node is visible; true when the
// view moved.
bool tree_scroll_into_view();
// The path of the current node at row 2, column 14, in 65 columns, and
// its host name on row 1 where it differs (outside the picker only).
void tree_show_path();
// The text cursor to the current node's name (before the next key).
void tree_place_cursor();

}  // namespace tree
