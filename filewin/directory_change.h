// Changing the process's current drive and directory, which the current
// file window's path follows.
#pragma once

#include <string_view>

namespace filewin {

// Selects the drive of a leading "X:" (any case) and changes to the rest of
// the path; "X:" alone makes that drive's own current directory current.
// True when the change was made.  On failure the drive that was current
// stays current and the DOS last error tells why.
bool change_drive_and_directory(std::string_view path);

// change_drive_and_directory, then on success the window leaves a
// multi-directory mode, is re-read and redrawn for its new directory and
// stored in its ring slot.  On failure shows "Can't change to ", the path,
// " - " and the system's message for the last error; the command goes on.
bool change_directory_or_report(std::string_view path);

}  // namespace filewin
