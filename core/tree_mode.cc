// The directory tree window as a mode of the main loop: its keys move the
// highlight, Enter and F4 log in, Esc leaves, and presses below the status
// frame's path rows go to the tree; the file windows' own keys are refused.
#include "core/mode_table.h"

#include "app/app_state.h"
#include "tree/tree_commands.h"
#include "tree/tree_window.h"
#include "ui/keys.h"

namespace core {

namespace {

constexpr int kFirstTreeMouseRow = 3;

bool tree_shown() { return app::app().tree_mode; }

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
  return LoopStep::kGoOn;
}

// Left and right presses, double clicks and held buttons; a left double
// click on a node logs into it with the next pass.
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

}  // namespace

const ModeRow kTreeMode = {
    "directory tree",
    tree_shown,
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

}  // namespace core
