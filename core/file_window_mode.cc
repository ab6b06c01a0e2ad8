// The file windows as a mode of the main loop: the bottom of the mode
// stack, whose row decides every kind of key, and the row of the covered
// file windows (under the tree, the viewer, help or the picker) that
// refuses their commands.
#include "core/mode_table.h"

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
  } else if (app::settings().esc_exits != 0) {
    return LoopStep::kLeave;
  } else {
    confirm_quit();
  }
  return main_bar_again();
}

LoopStep leave_loop(ui::KeyCode) { return LoopStep::kLeave; }

// Releasing the left button on the bar runs the entry under it; any drag
// ends with the release.
LoopStep bar_click_or_release(ui::KeyCode code) {
  click_on_bar(code);
  if (code == ui::kMouseLeftRelease) mouse_release(code);
  return LoopStep::kGoOn;
}

}  // namespace

const ModeRow kFileWindowsMode = {
    "file windows",
    {
        enter_key,             // kEnter
        tag_keys,              // kTag
        find_file_start,       // kFindFile
        cursor_keys,           // kCursor
        parent_key,            // kParent
        root_key,              // kRoot
        open_key,              // kOpen
        tagged_keys,           // kTagged
        user_key,              // kUserKey
        mouse_press,           // kMousePress
        escape_key,            // kEscape
        leave_loop,            // kQuit
        toggle_bar_focus,      // kBarToggle
        step_along_bar,        // kBarStep
        bar_click_or_release,  // kBarClick
        mouse_release,         // kMouseRelease
        ignore,                // kMouseIdle
        to_menu,               // kMenu
    },
};

// The file windows' own commands are refused; the bar, the menu, Esc,
// Alt-Q and the releases stay theirs.
const ModeRow kCoveredMode = {
    "covered file windows",
    {
        refuse,           // kEnter
        refuse,           // kTag
        refuse,           // kFindFile
        refuse,           // kCursor
        refuse,           // kParent
        refuse,           // kRoot
        refuse,           // kOpen
        refuse,           // kTagged
        refuse_user_key,  // kUserKey
        ignore,           // kMousePress
    },
};

}  // namespace core
