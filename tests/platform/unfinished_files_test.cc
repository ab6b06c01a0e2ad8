#include "platform/unfinished_files.h"

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dos {
namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(UnfinishedFilesTest, OnlyMarkedFilesAreRemoved) {
  test::TempDir tmp;
  std::vector<std::string> paths;
  std::vector<int> marks;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    tmp.write_file(name, name);
    paths.push_back(tmp / name);
    marks.push_back(mark_unfinished_path(paths.back()));
  }
  // Four slots: the fifth file cannot be marked and stays.
  EXPECT_EQ(marks[4], -1);
  for (int i = 0; i < 4; ++i) EXPECT_GE(marks[i], 0) << i;
  clear_unfinished(marks[1]);
  EXPECT_EQ(mark_unfinished_path(std::string(5000, 'x')), -1);
  remove_unfinished_files();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(exists(paths[i]), i == 1 || i == 4) << paths[i];
  // Removing forgot them: a new file under an old name stays.
  tmp.write_file("a", "again");
  remove_unfinished_files();
  EXPECT_TRUE(exists(paths[0]));
  // A freed slot takes a new mark.
  const int again = mark_unfinished_path(paths[0]);
  EXPECT_GE(again, 0);
  clear_unfinished(again);
}

}  // namespace
}  // namespace dos
