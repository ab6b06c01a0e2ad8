// Logging the current window into the directory of an entry, its parent
// or its root: the action of Enter, F4, F3 and the Root button.
#pragma once

#include <string>

#include "filewin/file_entry.h"

namespace core {

inline constexpr int kOpenParent = -1;
inline constexpr int kOpenRoot = -2;

// Where F3 (kOpenParent) or Root (kOpenRoot) go from `base`, and the name
// of the directory left there ("" when the base is a root).  A cut never
// goes below the root "C:\".
struct DirectoryStep {
  std::string target;
  std::string child;
};
DirectoryStep directory_step(const std::string& base, int index);

// index >= 0: opens the entry if it is a directory (non-zero) and does
// nothing for a file (0).  kOpenParent and kOpenRoot go up, putting the
// cursor on the directory that was left, and give 1.
int open_directory_entry(int index);

}  // namespace core
