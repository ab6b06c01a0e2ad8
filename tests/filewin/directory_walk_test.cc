/*
 * Checks the depth-first walk through a directory tree and the limits that keep it finite. Most
 * tests build a tree on the host, open a multi-directory window with open_tree and call
 * read_directory, which fills the window's directory list and its entries in one pass. They then
 * compare list_paths, the directories entered, with placed, the entries seen. A directory can be
 * among the entries without being on the list, which is how a link or pseudo file system that was
 * not entered shows up. The last test calls scan_directory_tree itself with a counting visitor.
 */
#include "filewin/directory_walk.h"

#include <unistd.h>

#include "tests/filewin/dirread_fixture.h"

namespace filewin {
namespace {

using testing::DirReadFixture;

class TreeScanTest : public DirReadFixture {
 protected:
  // A multi-directory current window with a fresh list.
  FileWindow& open_tree(const char* path, MultiDirectoryMode mode, std::uint8_t selection = 0x77) {
    FileWindow& w = open_window(path, selection);
    w.multi_directory_mode = mode;
    w.directory_list = new_directory_list();
    // Without a sort the entries stay in the order of the walk, which is what the tests compare.
    // Mode and list must be set before the first read.
    w.sort_key = SortKey::kUnsorted;
    return w;
  }
  static std::vector<std::string> list_paths(const FileWindow& w) {
    std::vector<std::string> out;
    for (int k = 0; k < w.directory_list->path_count; ++k) out.emplace_back(w.directory_list->paths[k]);
    return out;
  }
  // "DIR|NAME" of every entry, in window order.
  static std::vector<std::string> placed(const FileWindow& w) {
    std::vector<std::string> out;
    for (int k = 0; k < w.entry_count; ++k)
      out.push_back(std::string(entry_directory(w, w.entries[k])) + "|" + w.entries[k].name);
    return out;
  }
};

TEST_F(TreeScanTest, SubDirsListsFilesBeforeSubdirectoriesDepthFirst) {
  tmp.write_file("c/top/t.txt", "1");
  tmp.write_file("c/top/a/a.txt", "22");
  tmp.write_file("c/top/a/deep/d.txt", "333");
  tmp.write_file("c/top/b/b.txt", "4444");
  tmp.write_file("c/other/o.txt", "5");
  FileWindow& w = open_tree("C:\\TOP", MultiDirectoryMode::kSubDirs);
  read_directory();
  EXPECT_EQ(list_paths(w), (std::vector<std::string>{"C:\\TOP", "C:\\TOP\\A", "C:\\TOP\\A\\DEEP",
                                                      "C:\\TOP\\B"}));
  // All entries of C:\TOP come before those of C:\TOP\A, so a directory is finished before the
  // walk goes down into its first subdirectory.
  EXPECT_EQ(placed(w), (std::vector<std::string>{
                           "C:\\TOP|A", "C:\\TOP|B", "C:\\TOP|T.TXT", "C:\\TOP\\A|A.TXT",
                           "C:\\TOP\\A|DEEP", "C:\\TOP\\A\\DEEP|D.TXT", "C:\\TOP\\B|B.TXT"}));
  EXPECT_EQ(w.selected_bytes, 10u);

  // Without Directory selected only the files appear; reading again keeps
  // the list as it was.
  w.selection_attributes = 0x67;
  read_directory();
  EXPECT_EQ(placed(w), (std::vector<std::string>{"C:\\TOP|T.TXT", "C:\\TOP\\A|A.TXT",
                                                 "C:\\TOP\\A\\DEEP|D.TXT", "C:\\TOP\\B|B.TXT"}));
  EXPECT_EQ(w.directory_list->path_count, 4);
}

TEST_F(TreeScanTest, AllDirsStartsAtTheRootOfTheDrive) {
  tmp.write_file("c/r.txt", "1");
  tmp.write_file("c/one/x.txt", "1");
  tmp.write_file("c/two/y.txt", "1");
  FileWindow& w = open_tree("C:\\TWO", MultiDirectoryMode::kAllDirs, 0x67);
  read_directory();
  EXPECT_EQ(list_paths(w), (std::vector<std::string>{"C:\\", "C:\\ONE", "C:\\TWO"}));
  EXPECT_EQ(placed(w), (std::vector<std::string>{"C:\\|R.TXT", "C:\\ONE|X.TXT", "C:\\TWO|Y.TXT"}));
}

TEST_F(TreeScanTest, PseudoFileSystemsAreListedButNeverEntered) {
  tmp.write_file("c/top/real/r.txt", "1");
  // A link brings a real pseudo file system into the tree. PROC must appear as an entry of TOP,
  // and nothing from inside it may follow.
  ASSERT_EQ(::symlink("/proc", (tmp / "c/top/proc").c_str()), 0);
  FileWindow& w = open_tree("C:\\TOP", MultiDirectoryMode::kSubDirs);
  read_directory();
  EXPECT_EQ(list_paths(w), (std::vector<std::string>{"C:\\TOP", "C:\\TOP\\REAL"}));
  EXPECT_EQ(placed(w),
            (std::vector<std::string>{"C:\\TOP|PROC", "C:\\TOP|REAL", "C:\\TOP\\REAL|R.TXT"}));
}

TEST_F(TreeScanTest, LinksBackIntoTheTreeAreNotEnteredTwice) {
  tmp.write_file("c/top/t.txt", "1");
  tmp.write_file("c/top/real/r.txt", "1");
  // The first link leads back to a directory above it and would make an endless walk; the second
  // gives one directory two names. Both are caught because a directory already entered is
  // recognised under its other name.
  ASSERT_EQ(::symlink((tmp / "c/top").c_str(), (tmp / "c/top/real/loop").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "c/top/real").c_str(), (tmp / "c/top/again").c_str()), 0);
  FileWindow& w = open_tree("C:\\TOP", MultiDirectoryMode::kSubDirs);
  read_directory();
  // AGAIN and REAL are one directory: whichever comes first is walked.
  EXPECT_EQ(list_paths(w), (std::vector<std::string>{"C:\\TOP", "C:\\TOP\\AGAIN"}));
  // The links still show as directory entries of their parents.
  EXPECT_EQ(placed(w), (std::vector<std::string>{"C:\\TOP|AGAIN", "C:\\TOP|REAL", "C:\\TOP|T.TXT",
                                                 "C:\\TOP\\AGAIN|LOOP", "C:\\TOP\\AGAIN|R.TXT"}));
}

TEST_F(TreeScanTest, ADirectoryListStopsAt256Paths) {
  // 300 directories; the root and the first 255 below it are listed.
  for (int k = 0; k < 300; ++k) tmp.write_file("c/d" + std::to_string(1000 + k) + "/f.txt", "ab");
  FileWindow& w = open_tree("C:\\", MultiDirectoryMode::kAllDirs, 0x67);
  read_directory();
  ASSERT_EQ(w.directory_list->path_count, 256);
  EXPECT_EQ(std::string(w.directory_list->paths[255]), "C:\\D1254");
  EXPECT_EQ(w.entry_count, 255);
  EXPECT_EQ(w.selected_bytes, 510u);
  EXPECT_STREQ(entry_directory(w, w.entries[254]), "C:\\D1254");
  // A second read finds the same 256 and lists the same files.
  read_directory();
  EXPECT_EQ(w.directory_list->path_count, 256);
  EXPECT_EQ(w.entry_count, 255);
}

TEST_F(TreeScanTest, PathsBeyond64CharactersAreNotEntered) {
  std::string deep = "c";
  for (int k = 0; k < 12; ++k) deep += "/dddddddd";  // 12 x 9 characters
  tmp.write_file(deep + "/f.txt", "1");
  int visited = 0;
  // The first member is handed to both callbacks as their untyped context, so the functions need
  // no captures and can reach the counter only through it.
  TreeVisitor visitor{&visited,
                      [](void* c, std::string_view path) {
                        EXPECT_LE(path.size(), kMaxScanPath);
                        ++*static_cast<int*>(c);
                        return true;
                      },
                      [](void*, const dos::FindData&) {}};
  // EXPECT_EQ takes its arguments by reference, so `visited` is compared after the scan has
  // counted. The scan's own result must be the number of directories it passed to the visitor.
  EXPECT_EQ(scan_directory_tree("C:\\", kReadAttributes, visitor), visited);
  // C:\ and six levels (56 characters); the seventh would be 65.
  EXPECT_EQ(visited, 7);
}

}  // namespace
}  // namespace filewin
