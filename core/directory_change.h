// Changing the process's drive and directory as the file windows need it.
#pragma once

#include <string>

namespace core {

// Selects the drive of a leading "X:" and changes to the rest; on failure
// the drive that was current stays current and the DOS last error tells
// why.  True when the change was made.
bool change_drive_and_directory(const std::string& path);

// The same, but a failure is shown as "Can't change to " with the path,
// " - " and the system's text for the error.
bool change_directory_or_report(const std::string& path);

}  // namespace core
