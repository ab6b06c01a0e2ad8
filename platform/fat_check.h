// Whether a FAT volume may be changed: the check made before its first
// change after the FAT is read.
//
// A FAT that looks sound on its own can still be damaged where the
// directories meet it: a FAT zeroed by another program shows every
// cluster free, so the next new file would take clusters that files still
// name.  So the first change walks every directory from the root and
// follows each entry's chain, which must be the entry's alone: every
// cluster on the disk and in the image, in use, not marked bad, met by no
// other chain (no loop, no join, no two entries sharing one), ending at
// an end mark, and as long as the file's size needs (a directory's as
// long as it is).  A file or directory that fails marks the volume
// damaged.  Clusters in use that no entry names (lost clusters) are no
// damage: a new file never takes them.
#pragma once

#include "platform/fat_volume.h"

namespace dos {

// kErrNone when the volume may be changed; kCritical +
// kCriticalWriteProtected for a protected image, kErrDamaged for a
// damaged volume, or a critical read error met during the walk.
int check_volume_writable(FatVolume& volume);

}  // namespace dos
