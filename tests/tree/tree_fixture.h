// Set-up shared by the tree tests: drive C: over a temporary directory (the
// directory reading fixture), a fresh tree, and helpers that build small
// trees in memory and describe them as text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filewin/dirread_fixture.h"
#include "tree/tree_model.h"
#include "tree/tree_state.h"

namespace tree::testing {

class TreeFixture : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    tree_state_reset();
  }
  void TearDown() override {
    tree_state_reset();
    DirReadFixture::TearDown();
  }

  // A tree of drive C: from lines of "depth NAME" in preorder, as the tree
  // file holds it, e.g. {"1 A", "2 B", "1 C"}.
  static void build(const std::vector<std::string>& lines) {
    TreeState& t = tree_state();
    tree_clear();
    t.tree_root = TreeNode{};
    std::strcpy(t.tree_root.name, "C:\\");
    t.tree_drive = 'C';
    std::vector<TreeNode*> last{&t.tree_root};
    for (const std::string& line : lines) {
      const std::size_t depth = static_cast<std::size_t>(std::stoi(line));
      TreeNode* node = tree_new_node(line.substr(line.find(' ') + 1));
      // last[depth], when there is one, is the parent's last child so far.
      tree_append_after(last[depth - 1], last.size() > depth ? last[depth] : nullptr, node);
      last.resize(depth + 1);
      last[depth] = node;
    }
    tree_number();
    t.tree_current = t.start = &t.tree_root;
  }

  // The node with that path below the root ("A\\B"), or null.
  static TreeNode* find(const std::string& path) {
    for (TreeNode* n = &tree_state().tree_root; n; n = tree_next(n))
      if (tree_path_of(n) == "C:\\" + path) return n;
    return path.empty() ? &tree_state().tree_root : nullptr;
  }

  // "NAME row level" of every node in preorder.
  static std::vector<std::string> layout() {
    std::vector<std::string> out;
    for (TreeNode* n = &tree_state().tree_root; n; n = tree_next(n))
      out.push_back(std::string(n->name) + " " + std::to_string(n->row) + " " +
                    std::to_string(n->level));
    return out;
  }

  // "depth NAME" in preorder, the form build takes; links are checked on
  // the way.
  static std::vector<std::string> shape() {
    std::vector<std::string> out;
    const TreeNode* root = &tree_state().tree_root;
    for (const TreeNode* n = tree_next(root); n; n = tree_next(n)) {
      int depth = 0;
      for (const TreeNode* p = n; p != root; p = p->parent) ++depth;
      EXPECT_EQ(n->prev_sibling ? n->prev_sibling->next_sibling : n->parent->first_child, n);
      if (n->next_sibling) {
        EXPECT_EQ(n->next_sibling->prev_sibling, n);
      }
      out.push_back(std::to_string(depth) + " " + n->name);
    }
    return out;
  }
};

}  // namespace tree::testing
