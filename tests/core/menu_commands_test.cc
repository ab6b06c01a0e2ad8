// Once start-up has attached the commands of every subsystem, no entry of
// the main menu tree, the tree window's bar, the viewer's bar or the colour
// setup's bar is left without something to do (an entry that only beeps).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/menu_tree.h"
#include "core/startup.h"
#include "setup/colour_setup.h"
#include "support/program_reset.h"
#include "tree/tree_window.h"
#include "ui/menu.h"
#include "viewer/viewer.h"

namespace {

// The labels of every entry below `items` that has no handler (its own or
// the one registered for its action), pull-down or setting, with the path
// of bar entries leading to it.  "Press ESC to continue" is a hint, meant
// to do nothing when chosen.
void collect_idle(const ui::MenuItem* items, const std::string& path,
                  std::vector<std::string>& idle) {
  for (const ui::MenuItem* item = items; item->label != nullptr; ++item) {
    if (item->kind == ui::kMenuSeparator) continue;
    if (std::string_view(item->label) == "Press ESC to continue") continue;
    const std::string where = path + " > " + item->label;
    const ui::MenuHandler handler = ui::entry_handler(*item);
    if (item->submenu != nullptr) {
      collect_idle(item->submenu, where, idle);
      // A handler before the pull-down must be one that is attached.
      if (item->action != 0 && handler == nullptr) idle.push_back(where);
      continue;
    }
    if (handler == nullptr && item->flag == nullptr) idle.push_back(where);
  }
}

TEST(MenuCommandsTest, EveryEntryOfEveryBarDoesSomethingOnceTheCommandsAreAttached) {
  ::test::reset_program_state();
  core::attach_commands();
  // The colour setup's bar is the one it installs when it starts.
  setup::setup_colors();
  const ui::MenuItem* colour_bar = ui::menu_state().bar.bar;
  ASSERT_NE(colour_bar, app::main_menu_bar());
  struct Bar {
    const char* name;
    const ui::MenuItem* items;
  } bars[] = {{"main", app::main_menu_bar()},
              {"tree", tree::tree_menu_bar()},
              {"viewer", viewer::viewer_menu_bar()},
              {"colour setup", colour_bar}};
  for (const Bar& bar : bars) {
    std::vector<std::string> idle;
    collect_idle(bar.items, bar.name, idle);
    EXPECT_TRUE(idle.empty()) << ::testing::PrintToString(idle);
  }
  // Every action number the tables use has its handler.
  for (int action = 1; action < app::kActionCount; ++action)
    EXPECT_NE(app::menu_action(static_cast<app::MenuAction>(action)), nullptr)
        << "action " << action;
  ::test::reset_program_state();
}

}  // namespace
