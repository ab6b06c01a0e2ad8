#include "tree/tree_state.h"

#include "tree/tree_model.h"

namespace tree {

namespace {
TreeState g_tree;
TreeView g_view;
}  // namespace

TreeState& tree_state() { return g_tree; }
TreeView& tree_view() { return g_view; }

void tree_state_reset() {
  tree_clear();
  g_tree = TreeState{};
  g_view = TreeView{};
}

}  // namespace tree
