// Set File Date/Time: stamping the current file or every tagged file with
// a typed date and time, through the handle of the opened file, so that a
// read-only file can be dated as well.
#pragma once

namespace fileops {

// The menu action (hot letter C: the cursor entry, T: the tagged files).
// Opens the "Set File(s) Date/Time" box with today's date and the present
// time, edits its three fields and dates each file; the entries take the
// new stamp in place.  "Invalid Date!" or "Invalid Time!" ends the command
// before anything changes; a file that cannot be opened or dated is
// reported and the others follow.
void set_files_date_time();

}  // namespace fileops
