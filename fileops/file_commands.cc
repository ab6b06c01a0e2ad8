/*
 * Ties this folder's menu actions to their handlers: registering walks one constant table and
 * hands each pair to the menu tree. The rows do not depend on one another, so their order is free.
 */
#include "fileops/file_commands.h"

#include "app/menu_tree.h"
#include "fileops/attributes.h"
#include "fileops/date_time.h"
#include "fileops/erase.h"
#include "fileops/host_names.h"
#include "fileops/rename_move.h"

namespace fileops {

namespace {

// "Quit W/O Changing Attrib's": closing the sub-menu is all it does.
void leave_attributes_unchanged() {}

struct FileCommand {
  app::MenuAction action;
  ui::MenuHandler handler;
};

// The quit row names a function with an empty body, so that each action here gets a real handler.
constexpr FileCommand kFileCommands[] = {
    {app::kActionEraseFiles, erase_files},
    {app::kActionRenameFiles, rename_move_files},
    {app::kActionSetDateTime, set_files_date_time},
    {app::kActionAttribPrepare, prepare_attribute_menu},
    {app::kActionAttribApply, apply_attributes},
    {app::kActionAttribQuit, leave_attributes_unchanged},
    {app::kActionHostPath, show_host_path},
    {app::kActionHostName, give_host_name},
};

}  // namespace

void register_file_commands() {
  for (const FileCommand& command : kFileCommands)
    app::set_menu_action(command.action, command.handler);
}

}  // namespace fileops
