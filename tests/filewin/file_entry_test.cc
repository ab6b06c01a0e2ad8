/*
 * Checks how an entry's directory number is turned into a path, using the window's own path or the
 * window's directory list.
 */
#include "filewin/file_entry.h"

#include <cstring>

#include <gtest/gtest.h>

namespace filewin {
namespace {

TEST(FilewinFileEntryTest, DirectoryReferenceNamesTheEntrysPath) {
  char root[] = "C:\\";
  char dos[] = "C:\\DOS";
  DirectoryList list;
  list.paths[0] = root;
  list.paths[1] = dos;
  list.path_count = 2;

  FileWindow w;
  std::strcpy(w.path, "C:\\WORK");
  struct Case {
    std::uint16_t directory;
    bool with_list;
    const char* expected;
  };
  // With two paths in use, 0 and 1 are valid and 2 is the first number past the end. Numbers that
  // name no path give an empty string, while kDirectoryOwnPath works with or without a list.
  const Case cases[] = {
      {kDirectoryOwnPath, false, "C:\\WORK"},
      {kDirectoryOwnPath, true, "C:\\WORK"},
      {0, true, "C:\\"},
      {1, true, "C:\\DOS"},
      {2, true, ""},  // beyond the paths in use
      {0, false, ""},  // no list
      {kDirectoryUnknown, true, ""},
  };
  for (const Case& c : cases) {
    w.directory_list = c.with_list ? &list : nullptr;
    FileEntry e;
    e.directory = c.directory;
    EXPECT_STREQ(entry_directory(w, e), c.expected) << c.directory << " " << c.with_list;
  }
}

}  // namespace
}  // namespace filewin
