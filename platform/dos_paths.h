// DOS paths as the DOS layer normalises them before a drive sees them.
//
// A path is upper-cased (a-z only) and "/" becomes "\".  The drive letter
// is optional; without it the current drive is meant.  A path that does
// not start with a backslash is relative to the current directory of its
// drive, so "D:FILE" lies in D's current directory.  "." is dropped, ".."
// climbs one level (and stays at the root above it), empty components
// ("A\\B", a trailing backslash) vanish.  The result is the drive number
// (0 = A) and the absolute path within the drive: "\" or "\A\B".
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace dos {

struct DosPath {
  int drive = 0;     // 0 = A
  std::string path;  // "\" or "\A\B", upper case
};

// The current directory of a drive (0 = A) as an absolute drive path.
using CurrentDirectoryFn = std::string (*)(int drive, void* context);

// Error kErrNoEntry for an empty path, kErrInvalid for a bad drive letter
// or a byte no DOS path holds (control characters, ':' past the drive,
// '"', '<', '>', '|').
DosResult<DosPath> normalise_path(std::string_view path, int current_drive,
                                  CurrentDirectoryFn current_directory, void* context);

// The path of the directory that holds `path` and the last component
// ("\A\B" -> "\A" and "B"; "\B" -> "\" and "B"; "\" -> "\" and "").
struct SplitPath {
  std::string directory;
  std::string name;
};
SplitPath split_last(const std::string& path);

// A name in a directory: `directory` + "\" + `name`, the backslash left
// out only where the directory already ends in one (a root: "\", "C:\").
// Every directory a window, a drive or a target holds is absolute, so a
// directory of just "C:" is taken as that drive's root ("C:\X"), never as
// the drive-relative "C:X".  An empty directory gives the name alone.
std::string join_path(std::string_view directory, std::string_view name);

// "C:\A\B" for drive 2 and "\A\B".
std::string full_dos_path(int drive, std::string_view path);

}  // namespace dos
