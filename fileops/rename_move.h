// Rename/Move File(s): a new name or path for the current file, or a move
// of every tagged file into another directory of the same drive, done by
// the DOS rename service so that no data is copied.
#pragma once

namespace fileops {

// The menu action (hot letter C: the cursor entry, T: the tagged files).
// A rename never replaces an existing file, and a move to another drive
// fails; each refusal is reported for its file and the next one follows.
// Every window showing the old or the new directory is brought up to date.
void rename_move_files();

}  // namespace fileops
