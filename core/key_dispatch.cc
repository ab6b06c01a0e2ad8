#include "core/key_dispatch.h"

#include <array>

#include "app/app_state.h"
#include "app/menu_tree.h"
#include "core/mouse_dispatch.h"
#include "core/open_directory.h"
#include "core/quit.h"
#include "app/settings.h"
#include "filewin/cursor_moves.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "ui/menu.h"

namespace core {

namespace {

DispatchState g_dispatch;

filewin::FileWindow& window() { return filewin::filewin_state().current; }

bool file_commands_refused() { return app::app().file_window_hidden || app::app().colour_setup_active; }

void show_working() { filewin::show_status(filewin::StatusField::kLeft, {"Working..."}); }

LoopStep ignore(ui::KeyCode) { return LoopStep::kGoOn; }

// Shortcuts and hot letters of the menu tree; nothing found is refused.
LoopStep to_menu(ui::KeyCode code) {
  show_working();
  if (ui::menu_key(code) == 0) refuse_key();
  return LoopStep::kGoOn;
}

// The tree window, the viewer and the colour setup take these keys once
// they exist; until then such a mode cannot be on, and a key in it is
// refused.
LoopStep enter_key(ui::KeyCode) {
  const app::AppState& a = app::app();
  if (a.tree_mode || a.viewer_open || file_commands_refused() || window().entry_count == 0) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  // Running or viewing a file comes with the programs and the viewer.
  if (open_directory_entry(window().cursor) == 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep tag_keys(ui::KeyCode code) {
  if (file_commands_refused() || app::app().tree_mode || window().entry_count == 0) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  filewin::tag_key(code);
  return LoopStep::kGoOn;
}

LoopStep find_file_start(ui::KeyCode code) {
  const app::AppState& a = app::app();
  if (a.tree_mode || a.viewer_open || file_commands_refused()) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  if (filewin::find_file_key(code) < 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep cursor_keys(ui::KeyCode code) {
  const app::AppState& a = app::app();
  if (a.tree_mode || a.viewer_open || a.colour_setup_active || a.file_window_hidden) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  filewin::move_cursor(code);
  return LoopStep::kGoOn;
}

// F3 and the Root button.
LoopStep up_keys(ui::KeyCode code) {
  if (app::app().tree_mode || file_commands_refused()) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  open_directory_entry(code == ui::kKeyF3 ? kOpenParent : kOpenRoot);
  return LoopStep::kGoOn;
}

LoopStep open_key(ui::KeyCode) {
  if (app::app().tree_mode || file_commands_refused() || window().entry_count == 0 ||
      open_directory_entry(window().cursor) == 0)
    refuse_key();
  return LoopStep::kGoOn;
}

LoopStep tagged_keys(ui::KeyCode code) {
  if (app::app().viewer_open || file_commands_refused()) {
    refuse_key();
    return LoopStep::kGoOn;
  }
  filewin::goto_tagged(code == ui::kKeyF5 ? 1 : -1);
  return LoopStep::kGoOn;
}

// The user-defined keys arrive with the programs they run.
LoopStep user_keys(ui::KeyCode) {
  show_working();
  refuse_key();
  return LoopStep::kGoOn;
}

// Codes not in a row go to the menu tree.
constexpr std::array<DispatchRow, 16> kDispatchTable = {{
    {ui::kKeyEnter, ui::kKeyEnter, enter_key},
    {'+', '+', tag_keys},
    {'-', '-', tag_keys},
    {ui::kKeyF2, ui::kKeyF2, tag_keys},
    {'=', '=', find_file_start},
    {ui::kKeyLeft, ui::kKeyEnd, cursor_keys},
    {ui::kKeyCtrlLeft, ui::kKeyCtrlZ, cursor_keys},
    {ui::kKeyF3, ui::kKeyF3, up_keys},
    {ui::kKeyRoot, ui::kKeyRoot, up_keys},
    {ui::kKeyF4, ui::kKeyF4, open_key},
    {ui::kKeyF5, ui::kKeyF6, tagged_keys},
    {ui::kKeyAltF1, ui::kKeyCtrlF1 + 9, user_keys},
    {ui::kMouseLeftPress, ui::kMouseRightDouble, mouse_press},
    {ui::kMouseLeftRelease, ui::kMouseRightRelease, mouse_release},
    {ui::kMouseLeftHeld, ui::kMouseBothHeld, mouse_press},
    {ui::kMouseMoveLeft, ui::kMouseMoveDown, ignore},
}};

LoopStep escape_key() {
  const app::AppState& a = app::app();
  LoopStep step = LoopStep::kGoOn;
  if (a.viewer_open || a.colour_setup_active || a.tree_mode) {
    refuse_key();  // their own ways out come with them
  } else if (ui::bar_mode()) {
    ui::set_bar_mode(false);
  } else if (app::settings().esc_exits != 0) {
    step = LoopStep::kLeave;
  } else {
    confirm_quit();
  }
  if (step == LoopStep::kGoOn) ui::draw_menu_bar(app::main_menu_bar());
  return step;
}

LoopStep bar_mode_key(ui::KeyCode code) {
  if (code >= ui::kMouseMoveLeft && code <= ui::kMouseMoveDown) return LoopStep::kGoOn;
  if (code == ui::kKeyRight || code == ui::kKeyLeft) {
    ui::select_bar_entry(ui::menu_state().bar.selected + (code == ui::kKeyRight ? 1 : -1));
    return LoopStep::kGoOn;
  }
  return to_menu(code);
}

}  // namespace

DispatchState& dispatch_state() { return g_dispatch; }
void dispatch_reset() { g_dispatch = DispatchState{}; }

void refuse_key() {
  ++g_dispatch.refused;
  ui::tone_refused();
}

LoopStep dispatch_key(ui::KeyCode code) {
  if (code == ui::kKeyEsc) return escape_key();
  if (code == '*') {
    ui::set_bar_mode(!ui::bar_mode());
    return LoopStep::kGoOn;
  }
  if (ui::bar_mode()) return bar_mode_key(code);
  for (const DispatchRow& row : kDispatchTable)
    if (code >= row.first && code <= row.last) return row.action(code);
  return to_menu(code);
}

}  // namespace core
