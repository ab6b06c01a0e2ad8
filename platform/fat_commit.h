// Putting a pending file (fat_volume.h) on the image once it is complete.
//
// A new file takes its directory slot and its clusters when it is made and
// as it is written, in memory only: the data goes into clusters the
// image's FAT still shows free, and neither the FAT nor the directory
// names them.  When the writer closes the file, its chain is linked on
// every FAT copy and then its entry is written, with the final size, in
// one directory write: an end at any moment before leaves the image as it
// was (the clusters free, no entry), an end after leaves the whole file.
// A file made over an existing one keeps the old entry and its clusters
// on the image until then, and frees the old clusters after the new entry
// is written.
//
// The image may have changed meanwhile: the FAT sectors of the chain are
// read back before they are written (as for every FAT write), and a slot
// another program took meanwhile gives the entry another one.
#pragma once

#include "platform/fat_volume.h"

namespace dos {

// Writes the pending file of `node` to the image; kErrNone at once for a
// node that is not pending.  On failure the node stays pending, its
// clusters reserved, the image as before (or with lost clusters only,
// when the entry write itself failed).  A marked file's undo is armed
// once its entry is on the image.
int commit_pending(FatVolume& volume, FatNode& node);

}  // namespace dos
