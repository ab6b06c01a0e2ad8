// What a host directory tree holds, taken straight from the file system
// (not through the DOS layer), so a test can tell whether a command left
// every file as it was: the bytes, the modification time, the mode and the
// DOS attribute and label records of each entry.
#pragma once

#include <ctime>
#include <map>
#include <string>

namespace test {

struct HostEntry {
  bool directory = false;
  bool link = false;
  std::string bytes;       // a regular file's contents (a link's target)
  std::time_t mtime = 0;   // files only: directories change as entries come and go
  unsigned mode = 0;       // permission bits
  std::string dos_attrib;  // the user.DOSATTRIB record, "" when none
  std::string dos_label;   // the user.DOSLABEL record, "" when none
  bool operator==(const HostEntry&) const = default;
};

// Relative path ("" for the root itself) -> entry, for everything below
// `root`; links are recorded, not followed.
using HostTree = std::map<std::string, HostEntry>;
HostTree snapshot_tree(const std::string& root);

// One line describing an entry, for failure messages ("absent" for null).
std::string describe(const HostEntry* entry);

}  // namespace test
