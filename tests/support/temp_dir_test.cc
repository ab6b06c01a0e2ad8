/*
 * Checks the life of a TempDir on the real file system: building, removal at the end of a scope,
 * and reads that fail. The expected read failures are caught by gtest's own macro, so they do not
 * fail these tests.
 */
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace test {
namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

TEST(TempDirTest, BuildsFixturesAndRemovesEverythingOnDestruction) {
  std::string root;
  {
    // The inner scope runs the destructor before the final check; root keeps the path past it.
    TempDir dir;
    root = dir.path();
    ASSERT_TRUE(exists(root));
    dir.write_file("a/b/c.txt", "hello");
    dir.make_dir("locked/inner");
    EXPECT_EQ(dir.read_file("a/b/c.txt"), "hello");
    // A directory without write permission must still be removable.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  }
  EXPECT_FALSE(exists(root));
}

TEST(TempDirTest, ReadingAFileThatIsNotThereFailsTheTestAlone) {
  TempDir dir;
  std::string content = "untouched";
  EXPECT_NONFATAL_FAILURE(content = dir.read_file("missing.txt"), "missing.txt");
  EXPECT_EQ(content, "");
  dir.make_dir("folder");
  // A directory opens for reading but read then fails, which reaches the second error path.
  EXPECT_NONFATAL_FAILURE(content = dir.read_file("folder"), "cannot read");
  EXPECT_EQ(content, "");
}

TEST(TempDirTest, EachInstanceIsFresh) {
  TempDir first, second;
  EXPECT_NE(first.path(), second.path());
}

}  // namespace
}  // namespace test
