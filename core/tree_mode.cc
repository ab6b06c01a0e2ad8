// The directory tree as modes: the tree window of the main loop, whose
// keys move the highlight, Enter and F4 log in, Esc leaves, and presses
// below the status frame's path rows go to the tree (the file windows'
// own keys are refused); and the directory picker of a line editor field,
// whose short loop takes the same moves and presses, Enter to choose and
// Esc to choose nothing, and passes over every other key.
#include "core/mode_table.h"

#include "tree/tree_commands.h"
#include "tree/tree_window.h"
#include "ui/keys.h"

namespace core {

namespace {

constexpr int kFirstTreeMouseRow = 3;

LoopStep tree_keys(ui::KeyCode code) {
  tree::tree_key(code);
  return LoopStep::kGoOn;
}

LoopStep login(ui::KeyCode) {
  tree::tree_login();
  return LoopStep::kGoOn;
}

LoopStep leave(ui::KeyCode) {
  tree::tree_leave();
  return main_bar_again();
}

// Left and right presses, double clicks and held buttons; a left double
// click on a node chooses it with the next key read.
LoopStep tree_mouse(ui::KeyCode code) {
  const bool taken = (code >= ui::kMouseLeftPress && code <= ui::kMouseRightDouble) ||
                     code == ui::kMouseLeftHeld || code == ui::kMouseRightHeld;
  int row = 0, column = 0;
  ui::get_mouse_cell(row, column);
  if (!taken || row < kFirstTreeMouseRow) return LoopStep::kGoOn;
  const tree::TreeClick hit = tree::tree_click(row, column);
  if (code == ui::kMouseLeftDouble &&
      (hit == tree::TreeClick::kOther || hit == tree::TreeClick::kCurrent))
    ui::push_back_key(ui::kKeyEnter);
  return LoopStep::kGoOn;
}

LoopStep choose(ui::KeyCode) {
  tree::tree_picker_done(true);
  return LoopStep::kGoOn;
}

LoopStep choose_nothing(ui::KeyCode) {
  tree::tree_picker_done(false);
  return LoopStep::kGoOn;
}

}  // namespace

const ModeRow kTreeMode = {
    "directory tree",
    {
        login,       // kEnter
        refuse,      // kTag
        refuse,      // kFindFile
        tree_keys,   // kCursor
        tree_keys,   // kParent
        tree_keys,   // kRoot
        login,       // kOpen
        nullptr,     // kTagged
        nullptr,     // kUserKey
        tree_mouse,  // kMousePress
        leave,       // kEscape
    },
};

const ModeRow kPickerMode = {
    "directory picker",
    {
        choose,          // kEnter
        ignore,          // kTag
        ignore,          // kFindFile
        tree_keys,       // kCursor
        tree_keys,       // kParent
        tree_keys,       // kRoot
        ignore,          // kOpen
        ignore,          // kTagged
        ignore,          // kUserKey
        tree_mouse,      // kMousePress
        choose_nothing,  // kEscape
        ignore,          // kQuit
        ignore,          // kBarToggle
        tree_keys,       // kBarStep: Left and Right are the tree's, the picker has no bar
        ignore,          // kBarClick
        ignore,          // kMouseRelease
        ignore,          // kMouseIdle
        ignore,          // kMenu
    },
    nullptr,
    tree::tree_picker_abandoned,
};

}  // namespace core
