// Builders for the menu tree tables and the pull-downs each table file
// defines; shared by the app/menu_tree*.cc files only.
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

constexpr ui::MenuItem command(const char* label, char letter, MenuAction action,
                               std::uint16_t key = 0, std::uint8_t kind = ui::kMenuEntry) {
  return ui::MenuItem{kind, ui::hot_index(label, letter), key, nullptr, label, nullptr, nullptr, action};
}

// Opens `submenu`, after running the action's handler when one is attached.
constexpr ui::MenuItem pulldown(const char* label, char letter, ui::MenuItem* submenu,
                                MenuAction action = kActionNone, std::uint16_t key = 0,
                                std::uint8_t kind = ui::kMenuEntry) {
  return ui::MenuItem{kind, ui::hot_index(label, letter), key, nullptr, label, nullptr, submenu, action};
}

// A toggle flips its flag, or runs the action's handler once attached.
constexpr ui::MenuItem toggle(const char* label, char letter, std::uint8_t* flag,
                              MenuAction action = kActionNone) {
  return ui::MenuItem{ui::kMenuToggle, ui::hot_index(label, letter), 0, flag, label, nullptr, nullptr,
                      action};
}

// An entry that does nothing ("Press ESC to continue").
constexpr ui::MenuItem inert(const char* label, char letter) {
  return ui::MenuItem{ui::kMenuEntry, ui::hot_index(label, letter), 0, nullptr, label, nullptr, nullptr,
                      kActionNone};
}

constexpr ui::MenuItem separator() {
  return ui::MenuItem{ui::kMenuSeparator, 0, 0, nullptr, "", nullptr, nullptr, kActionNone};
}

constexpr ui::MenuItem end_of_menu() { return ui::MenuItem{}; }

constexpr ui::MenuItem with_hot(ui::MenuItem item, std::uint8_t index) {
  item.hot = index;
  return item;
}

constexpr ui::MenuItem marked(ui::MenuItem item, std::uint8_t* flag) {
  item.flag = flag;
  return item;
}

inline Settings& s() { return settings(); }
inline MenuTreeState& marks() { return menu_tree(); }

extern ui::MenuItem dir_menu[];
extern ui::MenuItem files_menu[];
extern ui::MenuItem other_menu[];
extern ui::MenuItem sort_menu[];
extern ui::MenuItem tag_menu[];
extern ui::MenuItem windows_menu[];
extern ui::MenuItem xecute_menu[];

}  // namespace app::menu_tables
