// A small menu tree for the walker's tests and the set-up they share: a
// clean screen, keyboard, mouse and menu state, keys from the key feed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "support/program_reset.h"

namespace ui::test {

struct MenuLog {
  std::vector<std::string> ran;    // labels of the entries whose handler ran
  std::vector<int> levels;         // open pull-down levels when each ran
  std::vector<PopupBox> opened;    // each pull-down's box when it opened
  std::uint8_t flag = 0;
  std::uint8_t mark = 1;
  int quits = 0;
};
inline MenuLog& menu_log() {
  static MenuLog log;
  return log;
}

inline void record_run() {
  menu_log().ran.push_back(current_entry()->label);
  menu_log().levels.push_back(menu_state().level);
}

// Five nested levels, the last one a level too many.
inline MenuItem deep5[] = {{kMenuEntry, 0, 0, nullptr, "Fifth", record_run, nullptr}, {}};
inline MenuItem deep4[] = {{kMenuEntry, 0, 0, nullptr, "Fourth", nullptr, deep5}, {}};
inline MenuItem deep3[] = {{kMenuEntry, 0, 0, nullptr, "Third", nullptr, deep4}, {}};
inline MenuItem deep2[] = {{kMenuEntry, 0, 0, nullptr, "Second level wide entry", nullptr, deep3}, {}};

inline MenuItem alpha_menu[] = {
    {kMenuEntry, 0, kKeyAltA + ('O' - 'A'), nullptr, "One  Alt-O", record_run, nullptr},
    {kMenuSeparator, 0, 0, nullptr, "", nullptr, nullptr},
    {kMenuToggle, 0, kKeyAltA + ('F' - 'A'), &menu_log().flag, "Flag", nullptr, nullptr},
    {kMenuEntry, 0, 0, &menu_log().mark, "Marked", nullptr, nullptr},
    {kMenuEntry, 0, 0, nullptr, "Deep", nullptr, deep2},
    {kMenuEntry, 0, 0, nullptr, "Press ESC to continue", nullptr, nullptr},
    {},
};

inline MenuItem gamma_menu[] = {
    {kMenuEntry, 0, 0, nullptr, "Go", record_run, nullptr},
    {kMenuEntry, 0, kKeyF1 + 6, nullptr, "Hi  F7", record_run, nullptr},
    {},
};

inline MenuItem test_bar[] = {
    {kMenuBarEntry, 0, 0, nullptr, "Alpha", nullptr, alpha_menu},
    {kMenuBarEntry, 0, 0, nullptr, "Beta", record_run, nullptr},
    {kMenuBarEntry, 0, 0, nullptr, "Gamma", nullptr, gamma_menu},
    {kMenuBarEntry, 0, 0, nullptr, "Delta", nullptr, nullptr},
    {},
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    clear_screen();
    set_hangup_hook([] {});
    // Menu roles all distinct, and the highlighted hot letter too.
    screen().role_attributes[kRoleMenu] = 0x17;
    screen().role_attributes[kRoleHighlightedMenu] = 0x1E;
    screen().role_attributes[kRoleSelectedMenu] = 0x70;
    platform::clock_set_ticks(1000);
    menu_log() = MenuLog{};
    menu_log().mark = 1;
    set_menu_status_hook([](std::string_view) {
      MenuState& m = menu_state();
      if (m.level >= 0) menu_log().opened.push_back(m.boxes[static_cast<std::size_t>(m.level)]);
    });
    draw_menu_bar(test_bar);
  }
  void TearDown() override {
    EXPECT_EQ(menu_state().level, -1) << "a pull-down was left open";
    term::set_input_source(nullptr);
    ::test::reset_program_state();
  }

  static void enable_mouse() {
    mouse().detect = [] { return true; };
    set_use_mouse(true);
    mouse_init();
  }

  static std::uint8_t attr(int role) { return screen().role_attributes[static_cast<std::size_t>(role)]; }
  static std::uint8_t attr_at(int row, int column) { return cell_attr(cell_at(row, column)); }
  // A pending pushed-back key, taken.
  static int pushed_key() {
    int out = 0;
    if (!peek_key(out)) return 0;
    return get_key();
  }
};

}  // namespace ui::test
