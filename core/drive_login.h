// Logging in the current window's drive until the drives commands take
// this over: the DriveInfo of its letter with label and disk figures.
#pragma once

#include "filewin/file_entry.h"

namespace core {

// Finds or creates the DriveInfo of the window path's drive letter (kept in
// the file windows' list for the whole run), reads its volume label, total
// and free bytes and bytes per cluster, and makes it the window's drive.
void set_window_drive(filewin::FileWindow& window);

}  // namespace core
