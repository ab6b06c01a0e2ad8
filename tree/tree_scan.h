// Building the tree of the current drive: from its tree file when one can
// be read, else by scanning the disk.
#pragma once

#include "tree/tree_state.h"

namespace tree {

// Makes the tree of the current DOS drive available.  A tree already held
// for that drive is kept as it is; otherwise the old one is released and
// the new one is read from the drive's tree file or, when a rescan is
// pending or the file cannot be read, scanned from the disk.  A forced
// rescan counts as a change of the tree; a scan for want of a file does
// not.
void tree_prepare();

// Scans the disk below `node` (which has no children yet), depth first,
// with the directory walk the file windows use: hidden and system
// directories are found, "." and ".." are not, a directory met a second
// time (a link) or on a pseudo file system is shown but not entered, and
// one whose path would pass kMaxTreePath is left out.  Each node's
// children end up in byte-wise order of their names.  A directory that
// cannot be searched simply has no children.
void tree_scan(TreeNode* node);

}  // namespace tree
