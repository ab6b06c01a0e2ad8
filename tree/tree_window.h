// The tree window: the tree of the current drive shown in place of the
// file windows, with a highlight the keys and the mouse move and a menu
// bar of its own (Login, Mkdir, New, Rmdir, Write, Options, Quit).
//
// The window is a mode of the main loop: tree_open_window enters it
// (app/modes.h), tree_leave leaves it.  Each
// opening scrolls back to the top and puts the highlight on the node of
// the current window's directory (the start node, drawn in TAGGED FILE
// NAME TEXT until the highlight leaves it).
#pragma once

#include <optional>
#include <string>

#include "tree/tree_state.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace tree {

// Show Dir Tree: enters the tree window's mode (refused with the error
// tone where the mode table does not let it open; New shows it again where
// it is shown), prepares the tree, shows it and installs the tree bar.
void tree_open_window();
// The same at start-up: the status frame is drawn first, since nothing
// has been drawn yet.
void tree_open_at_start();
// The view of the window (or, with `picker`, of the picker's box) for a
// screen of the current height, scrolled to the top.
void tree_set_view(bool picker);
// Prepares the tree, puts the highlight on the current window's
// directory, scrolls it into view and draws frame line and tree.
void tree_show(bool picker);

// Moves the highlight for the tree keys: Left/Ctrl-Left and Right/
// Ctrl-Right step through the preorder, Up/Ctrl-W and Down/Ctrl-Z to the
// nearest node of the same level, PgUp and PgDn a screen of rows, Home and
// Root to the root, End to the last node, F3 to the parent.  A key with no
// target, or whose target is the current node, changes nothing.
void tree_key(ui::KeyCode code);

// What a mouse event at a screen cell did.
enum class TreeClick : int {
  kNothing = 0,  // no node nor button hit
  kButton = 1,   // a mouse-bar button: its key has been pushed back
  kOther = 2,    // another node became current
  kCurrent = 3,  // the current node was hit
};
TreeClick tree_click(int row, int column);

// The tree window drawn again from nothing for the screen's present
// height (the terminal's row count changed): the status frame and its
// values, the path, the tree scrolled to keep the highlight in view, and
// the tree bar.
void tree_redraw_window();

// Leaves the tree window or the picker: writes the tree file when the tree
// changed and the drive is one to write always, or asks first when Prompt
// to Write when changes is on; then, outside the picker, leaves the tree
// mode and draws the file windows and the main bar again.  The tree stays
// in memory.
void tree_leave();

// Makes `target` current and draws the change (nothing when it is null or
// already current).
void tree_move_highlight(TreeNode* target);

// The tree bar.
const ui::MenuItem* tree_menu_bar();

}  // namespace tree
