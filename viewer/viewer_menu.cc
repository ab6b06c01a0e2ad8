// The viewer's menu bar and its pull-downs, and the main menu's viewer
// entries.
#include "viewer/viewer.h"

#include "app/menu_tree.h"
#include "app/settings.h"
#include "viewer/view_find.h"
#include "viewer/view_page.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

constexpr ui::MenuItem entry(std::uint8_t kind, const char* label, char letter,
                             ui::MenuHandler handler, const ui::MenuItem* submenu = nullptr,
                             std::uint16_t key = 0) {
  return ui::MenuItem{kind, ui::hot_index(label, letter), key, nullptr, label, handler, submenu, 0};
}

// The digit of the Set / Go entry being run, from 0.
int chosen_marker() {
  const ui::MenuItem* item = ui::current_entry();
  return item && item->label ? item->label[0] - '1' : 0;
}

void marker_digit() {
  const int n = chosen_marker();
  if (n < 0 || n >= kMarkerCount) return;
  if (viewer_state().marker_action == MarkerAction::kSet) view_set_marker(n);
  else view_go_marker(n);
}

void choose_set() { viewer_state().marker_action = MarkerAction::kSet; }
void choose_go() { viewer_state().marker_action = MarkerAction::kGo; }
void find_next() { view_find(true); }
void find_prior() { view_find(false); }
void show_ascii() { view_set_mode('A'); }
void show_hex() { view_set_mode('H'); }
void show_7bit() { view_set_mask(127); }
void show_8bit() { view_set_mask(255); }

constexpr ui::MenuItem marker_menu[] = {
    entry(ui::kMenuEntry, "1", '1', marker_digit), entry(ui::kMenuEntry, "2", '2', marker_digit),
    entry(ui::kMenuEntry, "3", '3', marker_digit), entry(ui::kMenuEntry, "4", '4', marker_digit),
    entry(ui::kMenuEntry, "5", '5', marker_digit), ui::MenuItem{},
};

constexpr ui::MenuItem find_menu[] = {
    entry(ui::kMenuEntry, "Next Occurrence   F5", 'N', find_next, nullptr, ui::kKeyF5),
    entry(ui::kMenuEntry, "Prior Occurrence  F6", 'P', find_prior, nullptr, ui::kKeyF6),
    entry(ui::kMenuEntry, "String to Find", 'S', view_find_prompt),
    ui::MenuItem{ui::kMenuSeparator, 0, 0, nullptr, "", nullptr, nullptr, 0},
    ui::MenuItem{ui::kMenuToggle, ui::hot_index("Require Case Match", 'M'), 0,
                 &app::settings().find_case_match, "Require Case Match", nullptr, nullptr, 0},
    ui::MenuItem{},
};

constexpr ui::MenuItem options_menu[] = {
    entry(ui::kMenuEntry, "ASCII", 'A', show_ascii),
    entry(ui::kMenuEntry, "Hexadecimal", 'H', show_hex),
    ui::MenuItem{ui::kMenuSeparator, 0, 0, nullptr, "", nullptr, nullptr, 0},
    entry(ui::kMenuEntry, "7 bit", '7', show_7bit),
    entry(ui::kMenuEntry, "8 bit", '8', show_8bit),
    ui::MenuItem{},
};

constexpr ui::MenuItem viewer_bar[] = {
    entry(ui::kMenuBarEntry, "Down", 'D', view_next_page),
    entry(ui::kMenuBarEntry, "Up", 'U', view_prev_page),
    entry(ui::kMenuBarEntry, "Next", 'N', view_next_line),
    entry(ui::kMenuBarEntry, "Prev", 'P', view_prev_line),
    entry(ui::kMenuBarEntry, "Rght", 'R', view_shift_right),
    entry(ui::kMenuBarEntry, "Left", 'L', view_shift_left),
    entry(ui::kMenuBarEntry, "TOF", 'T', view_top_of_file),
    entry(ui::kMenuBarEntry, "EOF", 'E', view_end_of_file),
    entry(ui::kMenuBarEntry, "Set", 'S', choose_set, marker_menu),
    entry(ui::kMenuBarEntry, "Go", 'G', choose_go, marker_menu),
    entry(ui::kMenuBarEntry, "Find", 'F', nullptr, find_menu),
    entry(ui::kMenuBarEntry, "Options", 'O', nullptr, options_menu),
    entry(ui::kMenuBarEntry, "Quit", 'Q', view_quit),
    ui::MenuItem{},
};

// Default to ASCII and Default to Hex: the chosen one flips, the other is
// switched off; both off means the mode is detected at each opening.
void view_default_toggle() {
  app::Settings& s = app::settings();
  const ui::MenuItem* item = ui::current_entry();
  const bool hex = item && item->flag == &s.view_default_hex;
  std::uint8_t& chosen = hex ? s.view_default_hex : s.view_default_ascii;
  std::uint8_t& other = hex ? s.view_default_ascii : s.view_default_hex;
  chosen = chosen != 0 ? 0 : 1;
  other = 0;
  ui::redraw_pulldown();
}

}  // namespace

const ui::MenuItem* viewer_menu_bar() { return viewer_bar; }

void set_external_viewer_hook(bool (*hook)()) { viewer_state().external_viewer = hook; }

void attach_viewer_commands() {
  app::set_menu_action(app::kActionViewFile, view_file);
  app::set_menu_action(app::kActionViewDefault, view_default_toggle);
}

}  // namespace viewer
