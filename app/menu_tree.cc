// The main bar, the action slots and the marks of the main menu tree.
#include "app/menu_tree.h"

#include <cstdio>

#include "app/info_screen.h"
#include "app/menu_tree_tables.h"
#include "app/settings.h"

namespace app {

MenuTreeState g_menu_tree;

namespace menu_tables {
namespace {

constexpr ui::MenuItem main_bar[] = {
    pulldown("Dir", 'D', dir_menu, kActionNone, 0, ui::kMenuBarEntry),
    pulldown("Files", 'F', files_menu, kActionNone, 0, ui::kMenuBarEntry),
    command("Help", 'H', kActionHelp, 0, ui::kMenuBarEntry),
    pulldown("Other", 'O', other_menu, kActionNone, 0, ui::kMenuBarEntry),
    pulldown("Sort", 'S', sort_menu, kActionSortMarks, 0, ui::kMenuBarEntry),
    pulldown("Tag/Untag", 'T', tag_menu, kActionNone, 0, ui::kMenuBarEntry),
    pulldown("Windows", 'W', windows_menu, kActionNone, 0, ui::kMenuBarEntry),
    pulldown("Xecute", 'X', xecute_menu, kActionNone, 0, ui::kMenuBarEntry),
    command("Quit", 'Q', kActionQuit, ui::kKeyAltQ, ui::kMenuBarEntry),
    end_of_menu(),
};

void refuse_unattached() { ui::tone_refused(); }

}  // namespace
}  // namespace menu_tables

const ui::MenuItem* main_menu_bar() {
  // The shared layer's own actions and the Startup Defaults marks are in
  // place before the bar is first used.
  if (!g_menu_tree.ready) menu_tree_reset();
  return menu_tables::main_bar;
}

void set_menu_action(MenuAction action, ui::MenuHandler handler) {
  if (action == kActionNone || action >= kActionCount) return;
  // A first use of the tree sets it up; actions attached before that must
  // not be wiped by it.
  if (!g_menu_tree.ready) menu_tree_reset();
  g_menu_tree.actions[action] = handler;
}

ui::MenuHandler menu_action(MenuAction action) {
  if (action >= kActionCount) return nullptr;
  return g_menu_tree.actions[action];
}

ui::MenuHandler registered_handler(const ui::MenuItem& item) {
  ui::MenuHandler handler = menu_action(static_cast<MenuAction>(item.action));
  if (!handler && item.kind == ui::kMenuToggle) handler = menu_tables::refuse_unattached;
  return handler;
}

void set_attribute_apply_label(std::string_view name) {
  std::snprintf(g_menu_tree.attrib_label.data(), g_menu_tree.attrib_label.size(), "Change Attrib's for %.*s",
                static_cast<int>(name.size()), name.data());
}

void sync_startup_marks() {
  const Settings& s = settings();
  g_menu_tree.startup_sort_marks.fill(0);
  if (s.sort_key < 5) g_menu_tree.startup_sort_marks[s.sort_key] = 1;
  g_menu_tree.startup_sort_marks[s.sort_descending ? 6 : 5] = 1;
  g_menu_tree.extra_info_marks = {static_cast<std::uint8_t>(s.extra_file_info == 1),
                             static_cast<std::uint8_t>(s.extra_file_info == 2)};
}

void menu_tree_reset() {
  g_menu_tree = MenuTreeState{};
  g_menu_tree.ready = true;
  set_attribute_apply_label("");
  g_menu_tree.actions[kActionInformation] = show_information_screen;
  g_menu_tree.actions[kActionWriteSetup] = settings_write;
  sync_startup_marks();
}

}  // namespace app
