/*
 * Owns the single tree, view and picker records and hands out references to them.
 */
#include "tree/tree_state.h"

#include "tree/tree_model.h"

namespace tree {

namespace {
TreeState g_tree_state;
TreeView g_view;
PickerState g_picker;
}  // namespace

TreeState& tree_state() { return g_tree_state; }
TreeView& tree_view() { return g_view; }
PickerState& picker_state() { return g_picker; }

void tree_state_reset() {
  // Comes first: overwriting the root would lose its heap nodes.
  tree_clear();
  g_tree_state = TreeState{};
  g_view = TreeView{};
  g_picker = PickerState{};
}

}  // namespace tree
