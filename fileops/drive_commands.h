// Attaching the drive commands to the menu tree.
#pragma once

namespace fileops {

// Login New Directory, Login New Drive, Set Volume Label and Toggle DOS
// Verify become the actions of their menu entries.
void register_drive_commands();

}  // namespace fileops
