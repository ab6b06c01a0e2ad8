// Builders for the menu tree's constant tables and the pull-downs each
// table file defines; shared by the app/menu_tree*.cc files only.
#pragma once

#include <cstdint>

#include "app/menu_tree.h"
#include "app/settings.h"
#include "ui/keys.h"
#include "ui/menu.h"

namespace app::menu_tables {

constexpr std::uint16_t alt(char letter) {
  return static_cast<std::uint16_t>(ui::kKeyAltA + (letter - 'A'));
}
constexpr std::uint16_t function_key(int n) { return static_cast<std::uint16_t>(ui::kKeyF1 + n - 1); }

// An entry whose handler is the one registered for its action, looked up
// when it runs.
constexpr ui::MenuItem registered(std::uint8_t kind, std::uint8_t hot, std::uint16_t key,
                                  std::uint8_t* flag, const char* label,
                                  const ui::MenuItem* submenu, MenuAction action) {
  return ui::MenuItem{kind, hot, key, flag, label, nullptr, submenu, action, registered_handler};
}

// Runs the handler registered for the action.
constexpr ui::MenuItem command(const char* label, char letter, MenuAction action,
                               std::uint16_t key = 0, std::uint8_t kind = ui::kMenuEntry) {
  return registered(kind, ui::hot_index(label, letter), key, nullptr, label, nullptr, action);
}

// The same for a label filled in at run time, whose hot letter is given.
constexpr ui::MenuItem command_hot_at(const char* label, std::uint8_t hot, MenuAction action) {
  return registered(ui::kMenuEntry, hot, 0, nullptr, label, nullptr, action);
}

// Opens `submenu`, after running the action's handler when one is attached.
constexpr ui::MenuItem pulldown(const char* label, char letter, const ui::MenuItem* submenu,
                                MenuAction action = kActionNone, std::uint16_t key = 0,
                                std::uint8_t kind = ui::kMenuEntry) {
  return registered(kind, ui::hot_index(label, letter), key, nullptr, label, submenu, action);
}

// A toggle flips its flag, or runs the action's handler once attached.
constexpr ui::MenuItem toggle(const char* label, char letter, std::uint8_t* flag,
                              MenuAction action = kActionNone) {
  return registered(ui::kMenuToggle, ui::hot_index(label, letter), 0, flag, label, nullptr, action);
}

// An entry that does nothing ("Press ESC to continue").
constexpr ui::MenuItem inert(const char* label, char letter) {
  return ui::MenuItem{ui::kMenuEntry, ui::hot_index(label, letter), 0, nullptr, label};
}

constexpr ui::MenuItem separator() { return ui::MenuItem{ui::kMenuSeparator, 0, 0, nullptr, ""}; }

constexpr ui::MenuItem end_of_menu() { return ui::MenuItem{}; }

constexpr ui::MenuItem with_hot(ui::MenuItem item, std::uint8_t index) {
  item.hot = index;
  return item;
}

constexpr ui::MenuItem marked(ui::MenuItem item, std::uint8_t* flag) {
  item.flag = flag;
  return item;
}

constexpr Settings& s() { return settings(); }
constexpr MenuTreeState& marks() { return menu_tree(); }

extern const ui::MenuItem dir_menu[];
extern const ui::MenuItem files_menu[];
extern const ui::MenuItem other_menu[];
extern const ui::MenuItem sort_menu[];
extern const ui::MenuItem tag_menu[];
extern const ui::MenuItem windows_menu[];
extern const ui::MenuItem xecute_menu[];

}  // namespace app::menu_tables
