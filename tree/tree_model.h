// The shape of the tree: making, linking, ordering and releasing nodes,
// their rows and levels, the preorder walk, and the paths of nodes.
//
// Rows and levels: the root is row 0, level 0.  A first child shares the
// row of its parent one level to the right; every later child starts a
// new row below the last row of its previous sibling's subtree.  So every
// row from 0 to the last holds at least one node, and a chain of only
// children lies on one row.
#pragma once

#include <string>
#include <string_view>

#include "tree/tree_state.h"

namespace tree {

// A new node named `name` (at most 12 characters), unlinked.  Ends the
// program when the heap is exhausted.
TreeNode* tree_new_node(std::string_view name);
// Links `node` as the child of `parent` that follows `last`, which must be
// its last child (null when it has none): linking many children costs no
// walk of the list.
void tree_append_after(TreeNode* parent, TreeNode* last, TreeNode* node);
// Links `node` among the children of `parent` before the first child whose
// name is greater than or equal to it (byte-wise), or at the end.
void tree_insert_sorted(TreeNode* parent, TreeNode* node);
// Takes `node` (and its subtree) out of its parent's children.
void tree_unlink(TreeNode* node);

// Orders the sibling list that starts at `first` by name, byte-wise, by
// relinking the nodes (their subtrees move with them).  Returns the new
// first node; the parent's first_child is updated.
TreeNode* tree_sort_children(TreeNode* first);

// Rows and levels for every node of the tree.
void tree_number();

// The preorder successor of `node` in the tree, or null after the last
// node.  `went_down` tells whether the step went to a first child;
// `levels_climbed` how many levels it climbed to reach a next sibling.
TreeNode* tree_next(const TreeNode* node, bool& went_down, int& levels_climbed);
TreeNode* tree_next(const TreeNode* node);
// The preorder predecessor, or null for the root.
TreeNode* tree_prev(const TreeNode* node);
// The last node of the tree in preorder.
TreeNode* tree_last();

// Releases the sibling list starting at `first` with all their subtrees.
void tree_free(TreeNode* first);
// Releases every node below the root.
void tree_clear();

// The node of the active window's directory, or the root when the tree
// does not hold it.  Leaves the path walked in the state's `tree_path`.
TreeNode* tree_locate();
// The full DOS path of `node`: "X:\" for the root, else the root path and
// the names down to the node joined by "\".
std::string tree_path_of(const TreeNode* node);
// tree_path_of(tree_current) into the state's `tree_path`.
void tree_node_path();

}  // namespace tree
