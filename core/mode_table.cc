#include "core/mode_table.h"

#include "app/menu_tree.h"
#include "core/mode_stack.h"
#include "filewin/status_line.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace core {

namespace {

using app::Mode;

constexpr int kBarRow = 0;
constexpr int kRightBorder = 79;

constexpr ModeSet kNoMode = 0;
constexpr ModeSet kAllModes = (ModeSet{1} << app::kModeCount) - 1;

// Which mode may be entered over which, what covers the file windows, and
// which modes read their keys in a short loop of their own.  Find File,
// the tree, the viewer and the colour setup each replace the file windows'
// keys, so they start only from the file windows; the picker opens from a
// line editor field, which the file windows' commands, the tree's and the
// viewer's prompt; help opens wherever a key is read, but not over itself.
constexpr ModeRule kRules[app::kModeCount] = {
    /* kFileWindows */ {kNoMode, false, false},
    /* kFindFile */ {mode_bit(Mode::kFileWindows), false, false},
    /* kTree */ {mode_bit(Mode::kFileWindows), true, false},
    /* kViewer */ {mode_bit(Mode::kFileWindows), true, false},
    /* kColourSetup */ {mode_bit(Mode::kFileWindows), false, false},
    /* kHelp */ {kAllModes & ~mode_bit(Mode::kHelp), true, true},
    /* kPicker */
    {mode_bit(Mode::kFileWindows) | mode_bit(Mode::kTree) | mode_bit(Mode::kViewer), true, true},
};

struct KindRange {
  ui::KeyCode first;
  ui::KeyCode last;
  KeyKind kind;
};

// The keys whose kind does not depend on the place.
constexpr KindRange kKindRanges[] = {
    {ui::kKeyEnter, ui::kKeyEnter, KeyKind::kEnter},
    {'+', '+', KeyKind::kTag},
    {'-', '-', KeyKind::kTag},
    {ui::kKeyF2, ui::kKeyF2, KeyKind::kTag},
    {'=', '=', KeyKind::kFindFile},
    {ui::kKeyLeft, ui::kKeyEnd, KeyKind::kCursor},
    {ui::kKeyCtrlLeft, ui::kKeyCtrlZ, KeyKind::kCursor},
    {ui::kKeyF3, ui::kKeyF3, KeyKind::kParent},
    {ui::kKeyRoot, ui::kKeyRoot, KeyKind::kRoot},
    {ui::kKeyF4, ui::kKeyF4, KeyKind::kOpen},
    {ui::kKeyF5, ui::kKeyF6, KeyKind::kTagged},
    {ui::kKeyAltF1, ui::kKeyCtrlF1 + 9, KeyKind::kUserKey},
};

bool is_move(ui::KeyCode code) { return code >= ui::kMouseMoveLeft && code <= ui::kMouseMoveDown; }
bool is_release(ui::KeyCode code) {
  return code == ui::kMouseLeftRelease || code == ui::kMouseRightRelease;
}
bool is_press(ui::KeyCode code) {
  return (code >= ui::kMouseLeftPress && code <= ui::kMouseRightDouble) ||
         (code >= ui::kMouseLeftHeld && code <= ui::kMouseBothHeld);
}
// The presses the bar takes on its row; the others mean nothing there.
bool opens_bar(ui::KeyCode code) {
  return code == ui::kMouseLeftPress || code == ui::kMouseLeftDouble || code == ui::kMouseLeftHeld;
}

KeyKind mouse_kind(ui::KeyCode code, const KeyPlace& place) {
  if (is_release(code)) {
    return code == ui::kMouseLeftRelease && place.mouse_row == kBarRow ? KeyKind::kBarClick
                                                                       : KeyKind::kMouseRelease;
  }
  if (place.mouse_row == kBarRow) return opens_bar(code) ? KeyKind::kBarClick : KeyKind::kMouseIdle;
  if (place.mouse_row == place.screen_rows - 1 || place.mouse_column == 0 ||
      place.mouse_column == kRightBorder)
    return KeyKind::kMouseIdle;
  return KeyKind::kMousePress;
}

// The row that takes the kind, from the stack's top down.
const ModeRow* row_for(KeyKind kind) {
  const std::size_t k = static_cast<std::size_t>(kind);
  const ModeStack& stack = mode_stack();
  for (std::size_t level = stack.depth; level-- > 0;) {
    const Mode mode = stack.modes[level];
    if (mode == Mode::kFileWindows && file_windows_covered() && kCoveredMode.actions[k] != nullptr)
      return &kCoveredMode;
    const ModeRow& row = mode_row(mode);
    if (row.actions[k] != nullptr) return &row;
  }
  return &kFileWindowsMode;
}

}  // namespace

const ModeRow& mode_row(Mode mode) {
  static const std::array<const ModeRow*, app::kModeCount> rows = {
      &kFileWindowsMode, &kFindFileMode, &kTreeMode,   &kViewerMode,
      &kColourSetupMode, &kHelpMode,     &kPickerMode,
  };
  return *rows[static_cast<std::size_t>(mode)];
}

const ModeRule& mode_rule(Mode mode) { return kRules[static_cast<std::size_t>(mode)]; }

KeyPlace key_place() {
  KeyPlace place;
  ui::get_mouse_cell(place.mouse_row, place.mouse_column);
  place.screen_rows = ui::screen().screen_rows;
  if (ui::bar_mode())
    place.bar = mode_rule(top_mode()).short_loop ? BarFocus::kStepsOnly : BarFocus::kEveryKey;
  return place;
}

KeyKind key_kind(ui::KeyCode code, const KeyPlace& place) {
  if (code == ui::kKeyEsc) return KeyKind::kEscape;
  if (code == '*') return KeyKind::kBarToggle;
  if (code == ui::kKeyAltQ) return KeyKind::kQuit;
  if (place.bar != BarFocus::kOff) {
    if (code == ui::kKeyLeft || code == ui::kKeyRight) return KeyKind::kBarStep;
    if (is_move(code)) return KeyKind::kMouseIdle;
    if (place.bar == BarFocus::kEveryKey) return KeyKind::kMenu;
  }
  if (is_move(code)) return KeyKind::kMouseIdle;
  if (is_release(code) || is_press(code)) return mouse_kind(code, place);
  for (const KindRange& range : kKindRanges)
    if (code >= range.first && code <= range.last) return range.kind;
  return KeyKind::kMenu;
}

const ModeRow& handling_row(KeyKind kind) { return *row_for(kind); }

LoopStep dispatch_to_mode(KeyKind kind, ui::KeyCode code) {
  return handling_row(kind).actions[static_cast<std::size_t>(kind)](code);
}

LoopStep refuse(ui::KeyCode) {
  refuse_key();
  return LoopStep::kGoOn;
}

LoopStep refuse_user_key(ui::KeyCode code) {
  filewin::show_status(filewin::StatusField::kLeft, {"Working..."});
  return refuse(code);
}

LoopStep ignore(ui::KeyCode) { return LoopStep::kGoOn; }

LoopStep toggle_bar_focus(ui::KeyCode) {
  ui::set_bar_mode(!ui::bar_mode());
  return LoopStep::kGoOn;
}

LoopStep step_along_bar(ui::KeyCode code) {
  ui::select_bar_entry(ui::menu_state().bar.selected + (code == ui::kKeyRight ? 1 : -1));
  return LoopStep::kGoOn;
}

LoopStep click_on_bar(ui::KeyCode code) {
  int row = 0, column = 0;
  ui::get_mouse_cell(row, column);
  ui::bar_click(column, code);
  return LoopStep::kGoOn;
}

LoopStep to_menu(ui::KeyCode code) {
  filewin::show_status(filewin::StatusField::kLeft, {"Working..."});
  if (ui::menu_key(code) == 0) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep to_menu_quietly(ui::KeyCode code) {
  (void)ui::menu_key(code);
  return LoopStep::kGoOn;
}

LoopStep main_bar_again() {
  ui::draw_menu_bar(app::main_menu_bar());
  return LoopStep::kGoOn;
}

}  // namespace core
