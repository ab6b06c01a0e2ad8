// The directory tree of a drive holding the hostile-names directory
// (support/hostile_names.h), with directories of hostile names too: the
// scan ends, every node is a printable DOS name that is no device's, no
// directory is entered twice (the link back to the parent, the link to a
// sibling), and the tree file holds it exactly.
#include <set>

#include "platform/dos_devices.h"
#include "platform/dos_names.h"
#include "support/hostile_names.h"
#include "tests/tree/tree_fixture.h"
#include "tree/tree_file.h"
#include "tree/tree_scan.h"

namespace tree {
namespace {

using testing::TreeFixture;

class HostileTreeTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");
    test::HostileFixture made;
    ASSERT_TRUE(test::make_hostile_directory(tmp.make_dir("c/H"), made));
    for (const char* dir : {"\x1b[2J", "con", "A b", "a B",
                            "\xe2\x80\xae"
                            "dir",
                            "\n"})
      tmp.make_dir(std::string("c/H/sub/") + dir);
  }
};

TEST_F(HostileTreeTest, EveryDirectoryOnceUnderAPrintableNameAndTheFileHoldsIt) {
  tree_prepare();
  const std::vector<std::string> scanned = shape();
  std::set<std::string> paths;
  for (const TreeNode* n = tree_next(&tree_state().tree_root); n; n = tree_next(n)) {
    EXPECT_TRUE(dos::is_valid_dos_name(n->name)) << n->name;
    EXPECT_EQ(dos::find_device(n->name), nullptr) << n->name;
    EXPECT_TRUE(paths.insert(tree_path_of(n)).second) << tree_path_of(n);
  }
  // H, SUB and the link to it, and once, under whichever of the two comes
  // first, the six and the link "up" back to H (shown, not entered).
  EXPECT_EQ(paths.count("C:\\H\\SUB"), 1u);
  std::size_t third_level = 0;
  for (const std::string& line : scanned) third_level += line[0] == '3';
  EXPECT_EQ(third_level, 7u);
  EXPECT_EQ(scanned.size(), 3u + 7u);

  tree_state().tree_changed = true;
  tree_file_write();
  build({});
  ASSERT_TRUE(tree_file_read());
  EXPECT_EQ(shape(), scanned);
}

}  // namespace
}  // namespace tree
