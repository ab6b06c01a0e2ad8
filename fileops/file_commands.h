// The Files pull-down commands of this folder: Erase File(s),
// Rename/Move File(s), Set File Date/Time and Set File Attributes.
#pragma once

namespace fileops {

// Attaches the commands to their entries of the main menu tree; start-up
// calls it once (again after a menu tree reset).
void register_file_commands();

}  // namespace fileops
