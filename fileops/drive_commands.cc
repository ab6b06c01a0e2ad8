/*
 * Connects four menu entries with the functions that log in to a directory or drive, set the label
 * and flip verify.
 */
#include "fileops/drive_commands.h"

#include "core/menu_tree.h"
#include "fileops/drives.h"

namespace fileops {

void register_drive_commands() {
  core::set_menu_action(core::kActionLoginDirectory, login_directory);
  core::set_menu_action(core::kActionLoginDrive, login_drive);
  core::set_menu_action(core::kActionVolumeLabel, set_volume_label);
  core::set_menu_action(core::kActionToggleVerify, toggle_dos_verify);
}

}  // namespace fileops
