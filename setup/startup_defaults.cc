/*
 * Turns menu letters into start-up settings, then has the menu or the windows drawn again to show
 * them.
 */
#include "setup/startup_defaults.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/app_state.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "ui/menu.h"

namespace setup {

namespace {
// The Sort Options letters in item order: the keys, then the directions.
constexpr std::array<char, 7> kSortLetters = {'N', 'E', 'D', 'S', 'U', 'A', 'C'};
// A letter's position gives the stored value: D is item 2, so sort_key becomes 2. Items from 5 on
// set the direction instead, A as 0 and C as 1.
constexpr std::size_t kKeyCount = 5;
}  // namespace

void set_startup_sort(int letter) {
  std::size_t item = 0;
  while (item < kSortLetters.size() && kSortLetters[item] != letter) ++item;
  if (item == kSortLetters.size()) return;
  app::Settings& s = app::settings();
  if (item < kKeyCount)
    s.sort_key = static_cast<std::uint8_t>(item);
  else
    s.sort_descending = item == kKeyCount ? 0 : 1;
  app::sync_startup_marks();
  ui::redraw_pulldown();
}

void set_startup_extra_info(int letter) {
  if (letter != '1' && letter != '2') return;
  std::array<std::uint8_t, 2>& marks = app::menu_tree().extra_info_marks;
  const std::size_t chosen = letter == '1' ? 0 : 1;
  // With marks 1 and 0, choosing 2 gives 0 and 1 and stores 2; choosing it again clears both and
  // stores 0.
  marks[chosen] = marks[chosen] != 0 ? 0 : 1;
  if (marks[chosen] != 0) marks[1 - chosen] = 0;
  app::settings().extra_file_info = marks[0] != 0 ? 1 : marks[1] != 0 ? 2 : 0;
  ui::redraw_pulldown();
}

void toggle_name_ext() {
  std::uint8_t& flag = app::settings().name_ext_columns;
  flag = flag != 0 ? 0 : 1;
  app::app().redraw_request = -1;
}

}  // namespace setup
