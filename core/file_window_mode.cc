// The file windows as a mode of the main loop: the last row of the mode
// table, which decides every kind of key, and the row of the covered file
// windows (help, or a mode that hides them) that refuses their commands.
#include "core/mode_table.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "core/mouse_dispatch.h"
#include "core/open_directory.h"
#include "core/quit.h"
#include "exec/commands.h"
#include "exec/exec_state.h"
#include "filewin/cursor_moves.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "ui/menu.h"
#include "viewer/viewer.h"

namespace core {

namespace {

bool has_entries() { return filewin::current_window().entry_count > 0; }

// A directory is opened; a file is run when it is executable or has a
// point-and-go entry.  Viewing any other file comes with the viewer.
LoopStep enter_key(ui::KeyCode) {
  if (!has_entries()) return refuse(ui::kKeyEnter);
  if (open_directory_entry(filewin::current_window().cursor) != 0) return LoopStep::kGoOn;
  // A file that nothing runs is shown in the viewer instead.
  if (!exec::execute_current_file(true)) viewer::view_file();
  exec::exec_state().run_from_enter = false;
  return LoopStep::kGoOn;
}

LoopStep user_key(ui::KeyCode code) {
  filewin::show_status(filewin::StatusField::kLeft, {"Working..."});
  exec::run_user_defined_key(code);
  return LoopStep::kGoOn;
}

LoopStep tag_keys(ui::KeyCode code) {
  if (!has_entries()) return refuse(code);
  filewin::tag_key(code);
  return LoopStep::kGoOn;
}

LoopStep find_file_start(ui::KeyCode code) {
  if (filewin::find_file_key(code) < 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep cursor_keys(ui::KeyCode code) {
  filewin::move_cursor(code);
  return LoopStep::kGoOn;
}

LoopStep parent_key(ui::KeyCode) {
  open_directory_entry(kOpenParent);
  return LoopStep::kGoOn;
}

LoopStep root_key(ui::KeyCode) {
  open_directory_entry(kOpenRoot);
  return LoopStep::kGoOn;
}

LoopStep open_key(ui::KeyCode) {
  if (!has_entries() || open_directory_entry(filewin::current_window().cursor) == 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep tagged_keys(ui::KeyCode code) {
  filewin::goto_tagged(code == ui::kKeyF5 ? 1 : -1);
  return LoopStep::kGoOn;
}

LoopStep escape_key(ui::KeyCode) {
  if (ui::bar_mode()) {
    ui::set_bar_mode(false);
    return LoopStep::kGoOn;
  }
  if (app::settings().esc_exits != 0) return LoopStep::kLeave;
  confirm_quit();
  return LoopStep::kGoOn;
}

bool always() { return true; }

bool covered() {
  const app::AppState& a = app::app();
  return a.file_window_hidden;
}

}  // namespace

const ModeRow kFileWindowMode = {
    "file windows",
    always,
    {
        enter_key,        // kEnter
        tag_keys,         // kTag
        find_file_start,  // kFindFile
        cursor_keys,      // kCursor
        parent_key,       // kParent
        root_key,         // kRoot
        open_key,         // kOpen
        tagged_keys,      // kTagged
        user_key,         // kUserKey
        mouse_press,      // kMousePress
        escape_key,       // kEscape
    },
};

const ModeRow kCoveredMode = {
    "covered file windows",
    covered,
    {
        refuse,   // kEnter
        refuse,   // kTag
        refuse,   // kFindFile
        refuse,   // kCursor
        refuse,   // kParent
        refuse,   // kRoot
        refuse,   // kOpen
        refuse,   // kTagged
        refuse,   // kUserKey
        ignore,   // kMousePress
        nullptr,  // kEscape: the file windows' own
    },
};

}  // namespace core
