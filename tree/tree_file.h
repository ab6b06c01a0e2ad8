// The tree file "\FM.DIR" in the root of a drive: the drive's directory
// tree as names and depths, so that the tree need not be scanned again.
//
// Layout, all numbers single bytes: the magic "FMDIRTREE", 0x1A, then one
// 14-byte record per directory below the root in preorder (its depth, 1
// for a directory of the root, and its 13-byte zero-terminated 8.3 name),
// then 0x00.  A tree of the root alone is the 11 bytes of magic, 0x1A and
// 0x00.
//
// A file whose first nine bytes are not the magic is never read nor
// replaced.  Reading takes the well-formed records from the start and
// stops quietly at the first that is not (a first depth other than 1, a
// depth that rises by more than one, a name without its zero or not a
// valid 8.3 name, a path longer than kMaxTreePath, a record cut short,
// more than kMaxFileDirectories records): what was read before it is the
// tree.  Writing goes to a temporary file beside it, which takes the old
// file's place only once it is complete (platform/write_beside.h), so a
// failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/write_beside.h"

namespace tree {

inline constexpr char kTreeFileName[] = "\\FM.DIR";
inline constexpr char kTreeMagic[] = "FMDIRTREE";
inline constexpr std::size_t kMagicSize = 9;
inline constexpr std::size_t kRecordSize = 14;
// Reading stops after this many directories, so that no file can take
// more memory than a tree of that size.
inline constexpr std::size_t kMaxFileDirectories = std::size_t{1} << 22;

enum class TreeFileMode { kRead, kWrite };

// An open tree file: for reading, the tree file positioned after its
// magic; for writing, the new file beside it, which finish_write_beside
// puts in its place.
struct TreeFile {
  int handle = -1;
  dos::BesideFile beside;  // for writing
};

// Nothing when the file is missing or not a tree file (read), or when an
// existing "\FM.DIR" is not a tree file or the temporary file cannot be
// made (write).
std::optional<TreeFile> tree_file_open(TreeFileMode mode);

// Replaces the root's (empty) children by the tree the current drive's
// tree file holds.  False when there is no tree file to read; true
// otherwise, however much of it was well formed.
bool tree_file_read();

// Writes the whole tree into the current drive's tree file.  On success
// the tree no longer counts as changed.  A file that cannot be opened is
// reported with "Cannot open \FM.DIR for writing--tree not written", a
// write that fails with "Error writing \FM.DIR: " and the system's
// message; either way the old file stays and the tree still counts as
// changed.  A write the medium refuses (a write-protected disk) is given
// up with the message, without the critical-error box: Retry cannot help
// it and Abort would end the program over a file the user did not name.
void tree_file_write();

}  // namespace tree
