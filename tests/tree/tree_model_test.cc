/*
 * Checks the tree in memory: the rows and levels given to nodes, the walk in both directions,
 * lookup by path, and the changes made to sibling lists. Each test builds a small tree with the
 * fixture, which replaces the one in the shared state, then calls the model and compares nodes or
 * the text from layout and shape. As shape also checks the links between neighbours and parents,
 * comparing it covers the pointers as well as the order.
 */
#include "tree/tree_model.h"

#include "tests/tree/tree_fixture.h"

namespace tree {
namespace {

using testing::TreeFixture;
using Lines = std::vector<std::string>;

class TreeModelTest : public TreeFixture {};

// root ─┬ A ── B ── D
//       │       └ C
//       └ E
const Lines kSample = {"1 A", "2 B", "3 D", "2 C", "1 E"};

// A later sibling starts one row below the last row of the subtree before it. In the last case D
// has row 2 and its child E shares it, so F gets row 3.
TEST_F(TreeModelTest, RowsAndLevelsPutFirstChildrenOnTheirParentsRow) {
  struct Case {
    Lines tree;
    Lines layout;
  } cases[] = {
      {{}, {"C:\\ 0 0"}},
      {{"1 X", "2 Y"}, {"C:\\ 0 0", "X 0 1", "Y 0 2"}},  // a chain of only children
      {kSample, {"C:\\ 0 0", "A 0 1", "B 0 2", "D 0 3", "C 1 2", "E 2 1"}},
      {{"1 A", "1 B", "2 C", "2 D", "3 E", "1 F"},
       {"C:\\ 0 0", "A 0 1", "B 1 1", "C 1 2", "D 2 2", "E 2 3", "F 3 1"}},
  };
  for (const Case& c : cases) {
    build(c.tree);
    EXPECT_EQ(layout(), c.layout);
  }
}

TEST_F(TreeModelTest, SuccessorAndPredecessorWalkThePreorder) {
  build(kSample);
  struct Case {
    const char* from;
    const char* next;  // "" none
    bool went_down;
    int climbed;
    const char* prev;  // "" none
  } cases[] = {
      {"", "A", true, 0, "-"},  {"A", "A\\B", true, 0, ""},     {"A\\B", "A\\B\\D", true, 0, "A"},
      {"A\\B\\D", "A\\C", false, 1, "A\\B"}, {"A\\C", "E", false, 1, "A\\B\\D"},
      {"E", "-", false, 0, "A\\C"},
  };
  for (const Case& c : cases) {
    TreeNode* node = find(c.from);
    ASSERT_NE(node, nullptr) << c.from;
    // Both outputs start with values the case does not expect, so a tree_next that leaves them
    // unset fails.
    bool went_down = !c.went_down;
    int climbed = -1;
    TreeNode* next = tree_next(node, went_down, climbed);
    // "-" stands for no node, while "" finds the root.
    EXPECT_EQ(next, std::string(c.next) == "-" ? nullptr : find(c.next)) << c.from;
    EXPECT_EQ(went_down, c.went_down) << c.from;
    if (next) {
      EXPECT_EQ(climbed, c.climbed) << c.from;
    }
    EXPECT_EQ(tree_prev(node), std::string(c.prev) == "-" ? nullptr : find(c.prev)) << c.from;
  }
  EXPECT_EQ(tree_last(), find("E"));
}

// One unknown name gives the root, not the deepest node that matched: C:\A\X does not stop at A.
TEST_F(TreeModelTest, LocateFollowsTheWindowPathAndFallsBackToTheRoot) {
  build(kSample);
  struct Case {
    const char* window;
    const char* node;
  } cases[] = {
      {"C:\\", ""},          {"C:\\A", "A"},       {"C:\\A\\B\\D", "A\\B\\D"},
      {"C:\\A\\C", "A\\C"},  {"C:\\A\\X", ""},     {"C:\\E\\F", ""},  // E has no children
      {"C:\\AB", ""},        {"C:\\a", ""},        // names match exactly
  };
  for (const Case& c : cases) {
    std::snprintf(filewin::current_window().path, filewin::kPathSize, "%s", c.window);
    EXPECT_EQ(tree_locate(), find(c.node)) << c.window;
  }
}

TEST_F(TreeModelTest, NodePathJoinsTheNamesBelowTheRoot) {
  build(kSample);
  struct Case {
    const char* node;
    const char* path;
  } cases[] = {{"", "C:\\"}, {"A", "C:\\A"}, {"A\\B\\D", "C:\\A\\B\\D"}, {"E", "C:\\E"}};
  for (const Case& c : cases) {
    tree_state().tree_current = find(c.node);
    // This reads tree_current and fills tree_path, so the node has to be set first.
    tree_node_path();
    EXPECT_EQ(tree_state().tree_path, c.path);
  }
}

TEST_F(TreeModelTest, ChildrenSortByteWiseOnTheWholeName) {
  build({"1 A1", "1 B", "2 Y", "2 X", "1 A.B", "1 A"});
  // The head of the list changes from A1 to A here, so the parent's first_child has to follow.
  tree_sort_children(tree_state().tree_root.first_child);
  tree_sort_children(find("B")->first_child);
  tree_number();
  // The dot (2Eh) sorts below the digit 1 (31h); subtrees move with their nodes.
  EXPECT_EQ(shape(), (Lines{"1 A", "1 A.B", "1 A1", "1 B", "2 X", "2 Y"}));
}

TEST_F(TreeModelTest, InsertingAndUnlinkingKeepTheLinks) {
  build({"1 B", "1 D"});
  TreeNode& top = tree_state().tree_root;
  // E goes in last, A first and C between two nodes; the removals below cover the same three
  // places.
  for (const char* name : {"E", "A", "C"}) tree_insert_sorted(&top, tree_new_node(name));
  EXPECT_EQ(shape(), (Lines{"1 A", "1 B", "1 C", "1 D", "1 E"}));
  for (const char* name : {"A", "C", "E"}) {
    TreeNode* node = find(name);
    // Unlinking comes before freeing, or the neighbours would point to freed memory.
    tree_unlink(node);
    tree_free(node);
  }
  EXPECT_EQ(shape(), (Lines{"1 B", "1 D"}));
}

}  // namespace
}  // namespace tree
