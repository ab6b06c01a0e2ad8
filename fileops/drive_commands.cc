/*
 * Hands the menu tree the four functions of the drive commands, each under its own action; no
 * command runs here.
 */
#include "fileops/drive_commands.h"

#include "app/menu_tree.h"
#include "fileops/drives.h"

namespace fileops {

void register_drive_commands() {
  app::set_menu_action(app::kActionLoginDirectory, login_directory);
  app::set_menu_action(app::kActionLoginDrive, login_drive);
  app::set_menu_action(app::kActionVolumeLabel, set_volume_label);
  app::set_menu_action(app::kActionToggleVerify, toggle_dos_verify);
}

}  // namespace fileops
