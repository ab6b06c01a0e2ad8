// The depth-first walk of a directory tree behind Show All Dirs and Show
// Sub Dirs.
//
// Each directory is first offered to the visitor's directory step, which
// may refuse it (then it is neither listed nor searched further); its
// entries are then handed to the entry step in the order the search gives
// them, and its subdirectories are walked afterwards in that same order.
// A directory reached a second time (through a link, by device and inode)
// is not entered again, nor is a pseudo file system, nor a directory whose
// path would pass 64 characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace filewin {

// The longest directory path a scan enters, as in a window's path field.
inline constexpr std::size_t kMaxScanPath = 64;

struct TreeVisitor {
  void* context = nullptr;
  // The directory's path without its trailing backslash (a root keeps
  // it); false refuses the directory.
  bool (*directory)(void* context, std::string_view path) = nullptr;
  // One search result of the directory last accepted.
  void (*entry)(void* context, const dos::FindData& found) = nullptr;
  // The entry step sees the directories alone, without "." and ".." (the
  // files are never looked at); each directory is then read before its
  // directory step, which it reaches only when it is to be walked.
  bool directories_only = false;
};

// Walks the tree from `start` (a DOS path such as C:\ or C:\DOS) searching
// each directory with the attribute mask.  Returns the number of
// directories the visitor accepted.
int scan_directory_tree(std::string_view start, std::uint8_t attributes,
                        const TreeVisitor& visitor);

}  // namespace filewin
