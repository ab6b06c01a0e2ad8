/*
 * Builds, orders, walks and frees a directory tree linked by parent, first-child and sibling
 * pointers. Nodes are linked in first; tree_number then follows tree_next through them to assign
 * rows and levels, so it has to run again after the shape changes. tree_locate turns the window's
 * path into a node, and tree_path_of turns a node back into its path. The single root in
 * tree_state() bounds both the walk and the paths.
 */
#include "tree/tree_model.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/memory.h"
#include "filewin/filewin_state.h"

namespace tree {

namespace {

bool name_less(const TreeNode* a, const TreeNode* b) { return std::strcmp(a->name, b->name) < 0; }

// The deepest last descendant of `node` (the node itself without children).
TreeNode* last_descendant(TreeNode* node) {
  while (node->first_child) {
    node = node->first_child;
    while (node->next_sibling) node = node->next_sibling;
  }
  return node;
}

}  // namespace

TreeNode* tree_new_node(std::string_view name) {
  void* memory = app::allocate_or_die(sizeof(TreeNode));
  auto* node = new (memory) TreeNode{};
  const std::size_t length = std::min(name.size(), kNameSize - 1);
  std::memcpy(node->name, name.data(), length);
  node->name[length] = '\0';
  return node;
}

void tree_append_after(TreeNode* parent, TreeNode* last, TreeNode* node) {
  node->parent = parent;
  node->next_sibling = nullptr;
  node->prev_sibling = last;
  if (last) last->next_sibling = node;
  else parent->first_child = node;
}

void tree_insert_sorted(TreeNode* parent, TreeNode* node) {
  node->parent = parent;
  TreeNode* before = nullptr;
  TreeNode* after = parent->first_child;
  while (after && std::strcmp(after->name, node->name) < 0) {
    before = after;
    after = after->next_sibling;
  }
  node->prev_sibling = before;
  node->next_sibling = after;
  if (before) before->next_sibling = node;
  else parent->first_child = node;
  if (after) after->prev_sibling = node;
}

void tree_unlink(TreeNode* node) {
  // Without a previous sibling the node is its parent's first child, so the parent's link moves on
  // instead. The node's first_child is left alone, which keeps its subtree attached.
  if (node->prev_sibling) node->prev_sibling->next_sibling = node->next_sibling;
  else if (node->parent) node->parent->first_child = node->next_sibling;
  if (node->next_sibling) node->next_sibling->prev_sibling = node->prev_sibling;
  node->parent = node->prev_sibling = node->next_sibling = nullptr;
}

TreeNode* tree_sort_children(TreeNode* first) {
  if (!first || !first->next_sibling) return first;
  std::vector<TreeNode*> nodes;
  for (TreeNode* n = first; n; n = n->next_sibling) nodes.push_back(n);
  // Names in one directory differ, so the order is fully determined.
  std::sort(nodes.begin(), nodes.end(), name_less);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    nodes[k]->prev_sibling = k ? nodes[k - 1] : nullptr;
    nodes[k]->next_sibling = k + 1 < nodes.size() ? nodes[k + 1] : nullptr;
  }
  if (TreeNode* parent = nodes.front()->parent) parent->first_child = nodes.front();
  return nodes.front();
}

TreeNode* tree_next(const TreeNode* node, bool& went_down, int& levels_climbed) {
  levels_climbed = 0;
  if (node->first_child) {
    went_down = true;
    return node->first_child;
  }
  went_down = false;
  const TreeNode* root = &tree_state().tree_root;
  // Climbs until an ancestor has a next sibling: going from a level 3 node to a sibling of its
  // level 1 ancestor climbs 2. Reaching the root ends the walk.
  while (!node->next_sibling) {
    node = node->parent;
    if (!node || node == root) return nullptr;
    ++levels_climbed;
  }
  return node->next_sibling;
}

TreeNode* tree_next(const TreeNode* node) {
  bool went_down = false;
  int climbed = 0;
  return tree_next(node, went_down, climbed);
}

// The same node as a walk from the root with tree_next would give, found
// in time proportional to the depth instead of the size of the tree.
TreeNode* tree_prev(const TreeNode* node) {
  if (node == &tree_state().tree_root || !node->parent) return nullptr;
  // In preorder the whole subtree of the previous sibling comes before this node, so its last
  // descendant is the direct predecessor; a first child directly follows its parent.
  if (node->prev_sibling) return last_descendant(node->prev_sibling);
  return node->parent;
}

TreeNode* tree_last() { return last_descendant(&tree_state().tree_root); }

void tree_number() {
  TreeNode* node = &tree_state().tree_root;
  int row = 0, level = 0;
  node->row = 0;
  node->level = 0;
  bool went_down = false;
  int climbed = 0;
  // With root children A and B, and A1 below A: A gets row 0 level 1, A1 row 0 level 2. The step
  // to B climbs 1, giving row 1 and level 2 - 1 = 1.
  while ((node = tree_next(node, went_down, climbed)) != nullptr) {
    if (went_down) {
      ++level;
    } else {
      ++row;
      level -= climbed;
    }
    node->row = row;
    node->level = level;
  }
}

// Without recursion, so no shape of tree can exhaust the stack: each
// subtree is released from its deepest first child upwards.
void tree_free(TreeNode* first) {
  TreeNode* node = first;
  // Marks where to end: a node with this parent and no next sibling finishes the list, and the
  // parent itself must survive.
  TreeNode* const stop = first ? first->parent : nullptr;
  while (node) {
    while (node->first_child) node = node->first_child;
    TreeNode* next = node->next_sibling;
    TreeNode* parent = node->parent;
    // Unlinking before the release leaves a parent with null first_child once its last child goes,
    // so the inner loop then sees a leaf and does not enter freed memory.
    if (node->prev_sibling) node->prev_sibling->next_sibling = next;
    else if (parent) parent->first_child = next;
    if (next) next->prev_sibling = node->prev_sibling;
    const bool top = parent == stop;
    node->~TreeNode();
    app::release_memory(node);
    if (next) node = next;
    else node = top ? nullptr : parent;
  }
}

void tree_clear() {
  TreeNode& root = tree_state().tree_root;
  tree_free(root.first_child);
  root.first_child = nullptr;
}

TreeNode* tree_locate() {
  TreeState& t = tree_state();
  const std::string_view window_path = filewin::current_window().path;
  TreeNode* node = &t.tree_root;
  t.tree_path.assign(window_path.substr(0, 3));
  std::size_t cursor = 3;
  // For "C:\A\B" the path starts as "C:\"; adding A moves cursor from 3 to 5, adding B completes
  // the match. A component without a node, or a trailing backslash, gives the root.
  while (t.tree_path != window_path) {
    if (!node->first_child || cursor >= window_path.size()) return &t.tree_root;
    std::size_t end = window_path.find('\\', cursor);
    if (end == std::string_view::npos) end = window_path.size();
    const std::string_view component = window_path.substr(cursor, end - cursor);
    if (t.tree_path.size() > 3) t.tree_path += '\\';
    t.tree_path.append(component);
    cursor = end + 1;
    TreeNode* child = node->first_child;
    while (child && component != child->name) child = child->next_sibling;
    if (!child) return &t.tree_root;
    node = child;
  }
  return node;
}

std::string tree_path_of(const TreeNode* node) {
  const TreeNode* root = &tree_state().tree_root;
  std::size_t length = 0;
  // Counts one separator per name: for "C:\A\BC" 2 + 3 = 5, and 3 + 5 - 1 = 7 characters, because
  // the root brings its own backslash.
  for (const TreeNode* n = node; n && n != root; n = n->parent) length += std::strlen(n->name) + 1;
  std::string path(root->name);
  if (length == 0) return path;
  path.resize(3 + length - 1);
  std::size_t end = path.size();
  // Parent links lead upwards, so the names are filled in from the end; at position 3 the root's
  // backslash already serves as separator.
  for (const TreeNode* n = node; n && n != root; n = n->parent) {
    const std::size_t size = std::strlen(n->name);
    end -= size;
    std::memcpy(path.data() + end, n->name, size);
    if (end > 3) path[--end] = '\\';
  }
  return path;
}

void tree_node_path() {
  TreeState& t = tree_state();
  t.tree_path = tree_path_of(t.tree_current ? t.tree_current : &t.tree_root);
}

}  // namespace tree
