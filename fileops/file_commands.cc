/*
 * Binds the erase, rename, date and attribute commands to the menu tree from a single table. The
 * attribute sub-menu takes three rows, to prepare it, apply it and leave it, and leaving runs an
 * empty handler.
 */
#include "fileops/file_commands.h"

#include "core/menu_tree.h"
#include "fileops/attributes.h"
#include "fileops/date_time.h"
#include "fileops/erase.h"
#include "fileops/rename_move.h"

namespace fileops {

namespace {

// "Quit W/O Changing Attrib's": closing the sub-menu is all it does.
void leave_attributes_unchanged() {}

struct FileCommand {
  core::MenuAction action;
  ui::MenuHandler handler;
};

// Registration walks the whole table, so a further command needs just its row.
constexpr FileCommand kFileCommands[] = {
    {core::kActionEraseFiles, erase_files},
    {core::kActionRenameFiles, rename_move_files},
    {core::kActionSetDateTime, set_files_date_time},
    {core::kActionAttribPrepare, prepare_attribute_menu},
    {core::kActionAttribApply, apply_attributes},
    {core::kActionAttribQuit, leave_attributes_unchanged},
};

}  // namespace

void register_file_commands() {
  for (const FileCommand& command : kFileCommands)
    core::set_menu_action(command.action, command.handler);
}

}  // namespace fileops
