/*
 * Connects the setup dialogs to the menu tree by pairing each app::MenuAction with a handler that
 * takes no arguments. Where a dialog must know its item, a small adapter reads
 * ui::current_hot_letter() and passes it on or turns it into an enum value, so that letter must
 * still be current when the handler runs.
 */
#include "setup/setup_commands.h"

#include "app/menu_tree.h"
#include "setup/colour_setup.h"
#include "setup/command_table_editor.h"
#include "setup/setup_prompts.h"
#include "setup/startup_defaults.h"
#include "ui/menu.h"

namespace setup {

namespace {

// U opens the user keys; any other letter opens the point-and-go table.
void table_from_menu() {
  edit_command_table(ui::current_hot_letter() == 'U' ? CommandTable::kUserKeys
                                                     : CommandTable::kPointAndGo);
}
void hook_from_menu() {
  define_external_hook(ui::current_hot_letter() == 'V' ? ExternalHook::kViewer
                                                       : ExternalHook::kEditor);
}
void sort_from_menu() { set_startup_sort(ui::current_hot_letter()); }
void extra_info_from_menu() { set_startup_extra_info(ui::current_hot_letter()); }

}  // namespace

void attach_setup_commands() {
  struct Attachment {
    app::MenuAction action;
    ui::MenuHandler handler;
  };
  static constexpr Attachment kAttachments[] = {
      {app::kActionScreenColors, setup_colors},
      {app::kActionFilesPerWindow, set_files_per_window},
      {app::kActionTableSetup, table_from_menu},
      {app::kActionStartupSort, sort_from_menu},
      {app::kActionStartupExtraInfo, extra_info_from_menu},
      {app::kActionProgramHook, hook_from_menu},
      {app::kActionNameExt, toggle_name_ext},
  };
  for (const Attachment& a : kAttachments) app::set_menu_action(a.action, a.handler);
}

}  // namespace setup
