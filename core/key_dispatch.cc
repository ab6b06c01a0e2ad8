#include "core/key_dispatch.h"

#include "app/menu_tree.h"
#include "core/mode_table.h"
#include "core/mouse_dispatch.h"
#include "filewin/status_line.h"
#include "ui/menu.h"

namespace core {

namespace {

DispatchState g_dispatch;

void show_working() { filewin::show_status(filewin::StatusField::kLeft, {"Working..."}); }

// Shortcuts and hot letters of the menu tree; nothing found is refused.
LoopStep to_menu(ui::KeyCode code) {
  show_working();
  if (ui::menu_key(code) == 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep escape_key(ui::KeyCode code) {
  const LoopStep step = dispatch_to_mode(KeyKind::kEscape, code);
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
  if (code == ui::kKeyEsc) return escape_key(code);
  if (code == '*') {
    ui::set_bar_mode(!ui::bar_mode());
    return LoopStep::kGoOn;
  }
  if (ui::bar_mode()) return bar_mode_key(code);
  if (code == ui::kMouseLeftRelease || code == ui::kMouseRightRelease) return mouse_release(code);
  if (code >= ui::kMouseMoveLeft && code <= ui::kMouseMoveDown) return LoopStep::kGoOn;

  const KeyKind kind = key_kind(code);
  switch (kind) {
    case KeyKind::kCount:
      return to_menu(code);
    case KeyKind::kMousePress:
      if (mouse_press_outside_modes(code)) return LoopStep::kGoOn;
      break;
    case KeyKind::kUserKey:
      show_working();
      break;
    default:
      break;
  }
  return dispatch_to_mode(kind, code);
}

}  // namespace core
