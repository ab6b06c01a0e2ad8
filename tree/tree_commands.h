// The commands of the tree bar and the directory picker of path prompts.
#pragma once

#include <optional>
#include <string>

namespace tree {

// Login (also Enter and F4): makes the highlighted directory the current
// window's.  On failure shows "Can't login to " with the path and the
// system's message, keeps the window open and has the drive scanned
// afresh at the next opening.
void tree_login();
// Mkdir: asks for a name, upper-cases it and cuts it to 8.3, makes the
// directory below the highlighted one and adds it in sorted place.
// "Unable to make dir: " and the system's message abandon the command.
void tree_mkdir();
// Rmdir: removes the highlighted directory when it is empty.  The root
// and the current window's directory are refused ("You can't delete the
// root directory!", "... current directory!"); a directory the system
// will not remove gives "Unable to remove dir: " with its message.  Both
// abandon the command.
void tree_rmdir();
// New: forgets the tree and opens the window again on a fresh scan, which
// counts as a change of the tree.
void tree_new();
// Write: the tree file now, changed or not.
void tree_write();
// Options > Select Drives to Always Write.
void tree_select_drives();

// The directory picker of the line editor's Alt-T: the chosen directory's
// path, or nothing after Esc.  Refused with the error tone where the mode
// table lets no picker open.  Its keys are read by the mode's short loop
// until tree_picker_done; then the box closes and the tree window it may
// have opened over gets its view back (outside the window, the tree is
// left as tree_leave does).
std::optional<std::string> tree_pick_directory();
// Enter (with the highlighted directory) or Esc (without) in the picker:
// its loop ends.
void tree_picker_done(bool chosen);
// The picker's loop was left by an abandoned command, its box closed with
// the screens saved since: a tree window under it gets its view back.
void tree_picker_abandoned();

// The tree bar's commands, Show Dir Tree, the main menu's Select Drives
// to Always Write and the line editor's picker hook.
void attach_tree_commands();

}  // namespace tree
