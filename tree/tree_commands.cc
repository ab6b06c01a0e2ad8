/*
 * Carries out the tree bar's commands on the highlighted node, which TreeState holds as
 * tree_current with its path in tree_path. Mkdir and Rmdir change the disk first, then the file
 * windows, then the nodes, and last renumber and redraw. A failure on disk abandons the command
 * before the windows or the tree are touched, so both still match the medium.
 */
#include "tree/tree_commands.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "filewin/filewin_state.h"
#include "filewin/directory_change.h"
#include "filewin/window_menu_commands.h"
#include "filewin/window_ring.h"
#include "filewin/window_update.h"
#include "filewin/directory_read.h"
#include "fileops/paths.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"
#include "tree/tree_draw.h"
#include "tree/tree_file.h"
#include "tree/tree_model.h"
#include "tree/tree_window.h"
#include "ui/prompts.h"

namespace tree {

namespace {

// Passed to message_box() to abandon the command, so control does not come back to the lines below
// it. With 0, as in tree_login(), the caller goes on.
constexpr int kAbandon = 1;

// The parent of a DOS path without a trailing backslash ("C:\A" for
// "C:\A\B", "C:\" for "C:\A").
std::string parent_path(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  // A backslash at index 2 belongs to the root and must stay, so three characters are kept; for
  // "C:\A\B" the last one is at index 4 and is dropped.
  return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

}  // namespace

void tree_login() {
  TreeState& t = tree_state();
  const std::string path = t.tree_path;
  if (!filewin::change_drive_and_directory(path)) {
    t.tree_drive = ' ';
    t.tree_rescan_pending = true;
    ui::message_box(ui::kMessageSystemError, 0, {"Can't login to ", path, ": "});
    return;
  }
  filewin::leave_multi_directory_mode();
  filewin::reread_current_window();
  filewin::store_current_window();
  tree_leave();
}

void tree_mkdir() {
  std::optional<std::string> typed =
      ui::input_line(nullptr, "Enter the new subdirectory name: ", "", 0, 12, nullptr);
  if (!typed || typed->empty()) return;
  std::string name = dos::to_upper(*typed);
  fileops::cut_to_8_3(name);
  TreeState& t = tree_state();
  const std::string parent = t.tree_path;
  const std::string path = dos::join_path(parent, name);
  // A node whose path would not fit is never made: the tree could not
  // show nor log into it.
  if (path.size() > kMaxTreePath) dos::set_dos_last_error(dos::kErrInvalid);
  // A path that is too long ends the test before the disk is tried, and the message then shows the
  // error set just above.
  if (path.size() > kMaxTreePath || !dos::dos().make_directory(path).ok())
    ui::message_box(ui::kMessageSystemError, kAbandon, {"Unable to make dir: "});
  // The windows showing the parent are drawn with it once the tree is left.
  filewin::add_found_file_to_windows(parent, name, path);
  tree_insert_sorted(t.tree_current, tree_new_node(name));
  tree_number();
  tree_draw_all();
  tree_place_cursor();
  t.tree_changed = true;
}

void tree_rmdir() {
  TreeState& t = tree_state();
  TreeNode* node = t.tree_current;
  if (node == &t.tree_root || t.tree_path == filewin::current_window().path) {
    ui::message_box(
        0, kAbandon,
        {"You can't delete the ", node == &t.tree_root ? "root" : "current", " directory!"});
  }
  if (!dos::dos().remove_directory(t.tree_path).ok())
    ui::message_box(ui::kMessageSystemError, kAbandon, {"Unable to remove dir: "});
  // This needs the old tree_path and the node's name, so it comes before the node is freed and the
  // path is rebuilt.
  filewin::remove_file_from_windows(parent_path(t.tree_path), node->name);
  // The root was refused above, so a node without siblings still has a parent to fall back on.
  TreeNode* next = node->next_sibling ? node->next_sibling
                   : node->prev_sibling ? node->prev_sibling
                                        : node->parent;
  // The start node may be the one about to be freed, and the drawing code compares against this
  // pointer.
  if (t.start == node) t.start = nullptr;
  tree_unlink(node);
  // The freed node must not lead to siblings that remain in the tree.
  node->next_sibling = nullptr;
  tree_free(node);
  t.tree_current = next;
  tree_node_path();
  tree_show_path();
  // Rows have to be renumbered before scrolling, which compares the current node's row with the
  // view.
  tree_number();
  tree_scroll_into_view();
  tree_draw_all();
  tree_place_cursor();
  t.tree_changed = true;
}

void tree_new() {
  TreeState& t = tree_state();
  t.tree_drive = ' ';
  t.tree_rescan_pending = true;
  tree_open_window();
}

void tree_write() { tree_file_write(); }

void tree_select_drives() {
  char* drives = app::settings().tree_write_drives;
  std::optional<std::string> typed =
      ui::input_line("Select Drives to Always Write",
                     "Enter Drives to always write DIR TREE data to: ", drives, 0, 5, nullptr);
  if (!typed) return;
  const std::string upper = dos::to_upper(*typed);
  if (upper == drives) return;
  // The size is taken from the settings array itself, because sizeof on the pointer would give the
  // size of a pointer.
  std::snprintf(drives, sizeof app::settings().tree_write_drives, "%s", upper.c_str());
  app::settings_offer_write();
}

}  // namespace tree
