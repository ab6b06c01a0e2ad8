#include "tree/tree_scan.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/dos_wrapper.h"
#include "tests/tree/tree_fixture.h"
#include "tree/tree_file.h"

namespace tree {
namespace {

using testing::TreeFixture;
using Lines = std::vector<std::string>;

class DriveTreeScanTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");
  }
  // Drives C: and D: over the folders "c" and "d".
  void two_drives() {
    tmp.make_dir("d");
    dos::set_dos(nullptr);
    host = std::make_unique<dos::HostDos>(
        dos::mount_host_drives({{2, root}, {3, tmp / "d"}}), 8192);
    dos::set_dos(host.get());
  }
};

TEST_F(DriveTreeScanTest, ScanListsDirectoriesInNameOrderWithoutFiles) {
  for (const char* dir : {"c/a1/x", "c/a.b", "c/zeta", "c/.hidden/in", "c/a1/w/deep"})
    tmp.make_dir(dir);
  tmp.write_file("c/file.txt", "x");
  tmp.write_file("c/a1/file.dir", "x");
  tree_prepare();
  // The dot-directory shows under its alias, hidden, and sorts by it.
  const TreeNode* hidden = find("A1")->next_sibling;
  ASSERT_NE(hidden, nullptr);
  const std::string alias = hidden->name;
  EXPECT_EQ(alias.substr(0, 4), "HIDD");
  EXPECT_EQ(shape(), (Lines{"1 A.B", "1 A1", "2 W", "3 DEEP", "2 X", "1 " + alias, "2 IN",
                            "1 ZETA"}));
}

TEST_F(DriveTreeScanTest, LinksAndPseudoFileSystemsAreShownButNotEntered) {
  tmp.make_dir("c/real/sub");
  ASSERT_EQ(::symlink((tmp / "c/real").c_str(), (tmp / "c/real/sub/back").c_str()), 0);
  ASSERT_EQ(::symlink("/proc", (tmp / "c/proc").c_str()), 0);
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 PROC", "1 REAL", "2 SUB", "3 BACK"}));
}

TEST_F(DriveTreeScanTest, DirectoriesWhosePathWouldNotFitAreLeftOut) {
  // C:\ and seven names of eight characters: the seventh would make 66.
  std::string path = "c";
  for (int k = 1; k <= 7; ++k) path += "/level" + std::to_string(k) + "ab";
  tmp.make_dir(path);
  tree_prepare();
  EXPECT_EQ(shape().size(), 6u);
  for (TreeNode* n = &tree_state().tree_root; n; n = tree_next(n))
    EXPECT_LE(tree_path_of(n).size(), kMaxTreePath);
}

TEST_F(DriveTreeScanTest, PrepareReadsTheFileScansWithoutOneAndCountsOnlyForcedScans) {
  tmp.make_dir("c/disk");
  // No tree file: scanned, and not counted as a change.
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 DISK"}));
  EXPECT_FALSE(tree_state().tree_changed);
  tree_file_write();

  // The same drive again: the tree in memory is kept, the disk not read.
  tmp.make_dir("c/later");
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 DISK"}));

  // A new preparation reads the file, which shows the disk of its writing.
  tree_state().tree_drive = ' ';
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 DISK"}));
  EXPECT_FALSE(tree_state().tree_changed);

  // A forced rescan sees the disk and counts as a change.
  tree_state().tree_drive = ' ';
  tree_state().tree_rescan_pending = true;
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 DISK", "1 LATER"}));
  EXPECT_TRUE(tree_state().tree_changed);
  EXPECT_FALSE(tree_state().tree_rescan_pending);
}

TEST_F(DriveTreeScanTest, ChangingTheDriveBuildsTheTreeOfTheNewOne) {
  two_drives();
  tmp.make_dir("c/onc");
  tmp.make_dir("d/ond");
  tree_prepare();
  EXPECT_EQ(shape(), (Lines{"1 ONC"}));
  ASSERT_TRUE(dos::dos().select_drive(3).ok());
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "D:\\");
  tree_prepare();
  EXPECT_EQ(tree_state().tree_drive, 'D');
  EXPECT_STREQ(tree_state().tree_root.name, "D:\\");
  EXPECT_EQ(shape(), (Lines{"1 OND"}));
}

// A search that fails for one directory, as an unreadable one or one
// taken away during the scan does.
class FailingSearch : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosStatus find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                         bool enter_pseudo, dos::FindData& data,
                                         dos::DirectoryIdentity& searched) override {
    if (directory == "C:\\SHUT") {
      dos::set_dos_last_error(dos::kErrAccess);
      return {dos::kErrAccess};
    }
    return DosWrapper::find_first_subdirectory(directory, attributes, enter_pseudo, data, searched);
  }
};

TEST_F(DriveTreeScanTest, ADirectoryThatCannotBeSearchedHasNoChildren) {
  tmp.make_dir("c/open/inside");
  tmp.make_dir("c/shut/hidden");
  FailingSearch failing(*host);
  dos::set_dos(&failing);
  tree_prepare();
  dos::set_dos(host.get());
  EXPECT_EQ(shape(), (Lines{"1 OPEN", "2 INSIDE", "1 SHUT"}));
}

// A drive whose medium went away asks the critical-error box; Retry once
// it is back scans it.
int g_critical_calls = 0;
std::string g_medium;

dos::CriticalAnswer bring_medium_back(const dos::CriticalError&) {
  ++g_critical_calls;
  std::filesystem::create_directories(g_medium + "/back");
  return dos::CriticalAnswer::kRetry;
}

TEST_F(DriveTreeScanTest, ADriveThatIsNotReadyGoesThroughTheCriticalErrorBox) {
  two_drives();
  tmp.make_dir("d/gone");
  ASSERT_TRUE(dos::dos().select_drive(3).ok());
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "D:\\");
  g_medium = tmp / "d";
  std::filesystem::remove_all(g_medium);
  g_critical_calls = 0;
  const dos::CriticalErrorHook saved = dos::critical_error_hook();
  dos::set_critical_error_hook(bring_medium_back);
  tree_prepare();
  dos::set_critical_error_hook(saved);
  EXPECT_GE(g_critical_calls, 1);
  EXPECT_EQ(shape(), (Lines{"1 BACK"}));
}

TEST_F(DriveTreeScanTest, WideDirectoriesKeepTheirOrderAndRows) {
  // 20 directories of 50 each (the benchmark scans 100,000).
  for (int a = 0; a < 20; ++a) {
    const std::string top = tmp / ("c/d" + std::to_string(a));
    ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
    for (int b = 0; b < 50; ++b)
      ASSERT_EQ(::mkdir((top + "/s" + std::to_string(b)).c_str(), 0755), 0);
  }
  tree_prepare();
  std::size_t count = 0;
  TreeNode* last = nullptr;
  for (TreeNode* n = tree_next(&tree_state().tree_root); n; n = tree_next(n)) {
    ++count;
    if (n->prev_sibling) {
      EXPECT_LT(std::strcmp(n->prev_sibling->name, n->name), 0);
    }
    last = n;
  }
  EXPECT_EQ(count, 20u * 51u);
  EXPECT_EQ(tree_path_of(last), "C:\\D9\\S9");
  EXPECT_EQ(last->row, 20 * 50 - 1);
}

}  // namespace
}  // namespace tree
