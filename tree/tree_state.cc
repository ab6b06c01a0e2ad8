#include "tree/tree_state.h"

#include "tree/tree_model.h"

namespace tree {

namespace {
TreeState g_tree_state;
TreeView g_view;
}  // namespace

TreeState& tree_state() { return g_tree_state; }
TreeView& tree_view() { return g_view; }

void tree_state_reset() {
  tree_clear();
  g_tree_state = TreeState{};
  g_view = TreeView{};
}

}  // namespace tree
