// The tree bar and its Options pull-down, and where the tree's commands
// join the rest of the program.
#include "tree/tree_commands.h"

#include "app/menu_tree.h"
#include "app/settings.h"
#include "tree/tree_window.h"
#include "ui/prompts.h"

namespace tree {

namespace {

// The hot key is given as a letter and stored as its place in the label, so the label and its key
// are changed together. Being constexpr, the tables are built at compile time.
constexpr ui::MenuItem bar_command(const char* label, char letter, ui::MenuHandler handler) {
  return ui::MenuItem{ui::kMenuBarEntry, ui::hot_index(label, letter), 0, nullptr, label, handler,
                      nullptr, 0};
}

constexpr ui::MenuItem command(const char* label, char letter, ui::MenuHandler handler) {
  return ui::MenuItem{ui::kMenuEntry, ui::hot_index(label, letter), 0, nullptr, label, handler,
                      nullptr, 0};
}

constexpr ui::MenuItem separator() {
  return ui::MenuItem{ui::kMenuSeparator, 0, 0, nullptr, "", nullptr, nullptr, 0};
}

// The empty item ends the list and must stay last. The toggle carries the address of its setting
// in place of a handler.
constexpr ui::MenuItem options_menu[] = {
    command("Select Drives to Always Write", 'D', tree_select_drives),
    separator(),
    ui::MenuItem{ui::kMenuToggle, ui::hot_index("Prompt to Write when changes", 'P'), 0,
                 &app::settings().tree_write_prompt, "Prompt to Write when changes", nullptr,
                 nullptr, 0},
    separator(),
    command("Press ESC to continue", 'E', nullptr),
    ui::MenuItem{},
};

// Options has a pull-down in place of a handler, and Quit calls tree_leave directly.
constexpr ui::MenuItem tree_bar[] = {
    bar_command("Login", 'L', tree_login),
    bar_command("Mkdir", 'M', tree_mkdir),
    bar_command("New", 'N', tree_new),
    bar_command("Rmdir", 'R', tree_rmdir),
    bar_command("Write", 'W', tree_write),
    ui::MenuItem{ui::kMenuBarEntry, 0, 0, nullptr, "Options", nullptr, options_menu, 0},
    bar_command("Quit", 'Q', tree_leave),
    ui::MenuItem{},
};

}  // namespace

// Points into a static table that the caller does not own.
const ui::MenuItem* tree_menu_bar() { return tree_bar; }

// The main menu and the line editor reach the tree through these registrations. tree_select_drives
// works on the settings alone, so it can run with no tree open.
void attach_tree_commands() {
  app::set_menu_action(app::kActionShowTree, tree_open_window);
  app::set_menu_action(app::kActionTreeDrives, tree_select_drives);
  ui::set_tree_pick_hook(tree_pick_directory);
}

}  // namespace tree
