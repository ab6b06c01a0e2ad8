// Erase File(s): deleting the current file (or empty directory) or every
// tagged file after one confirmation, asking again for each read-only one.
#pragma once

#include "filewin/file_entry.h"

namespace fileops {

// The menu action (hot letter C: the cursor entry, T: the tagged files).
// Every window showing an erased entry loses it; the free space of the
// current window's drive is read again at the end.
void erase_files();

// Deletes the file or the empty directory of an entry of the current
// window.  A read-only entry is deleted only when the user answers Y; its
// read-only bit is then cleared on disk and in the entry, and set again
// should the delete fail, so a file that stays keeps its protection.  True
// when it is gone; a refusal by DOS is reported ("Unable to erase ...") and
// gives false, as does a N to the read-only question (silently).
bool erase_one_entry(filewin::FileEntry& entry);

}  // namespace fileops
