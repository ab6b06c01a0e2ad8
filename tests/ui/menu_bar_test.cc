/*
 * Checks how the menu bar is drawn, how its selection moves and which keys it answers. The fixture
 * draws test_bar before a test starts; tests then set the selection in menu_state() directly and
 * call the bar functions. Selecting an entry with a pull-down pushes its hot letter back as a key
 * instead of opening the box at once, so the tests read that key to see what would open.
 */
#include <gtest/gtest.h>

#include "tests/ui/menu_fixture.h"
#include "ui/menu.h"
#include "support/screen_text.h"

namespace ui::test {
namespace {

using MenuBarTest = MenuTest;

TEST_F(MenuBarTest, DrawsLabelsHotLettersAndSelection) {
  EXPECT_EQ(::test::row_text(0), std::string(" Alpha  Beta  Gamma  Delta") + std::string(54, ' '));
  const MenuBarState& b = menu_state().bar;
  EXPECT_EQ(b.count, 4);
  // A label has one blank on either side, so the next column is this one plus the label length
  // plus 2: 1 + 5 + 2 = 8 for Beta, then 14 and 21.
  EXPECT_EQ(b.columns[0], 1);
  EXPECT_EQ(b.columns[1], 8);
  EXPECT_EQ(b.columns[3], 21);
  EXPECT_EQ(attr_at(0, 0), attr(kRoleMenu));
  EXPECT_EQ(attr_at(0, 1), attr(kRoleHighlightedMenu));  // A
  EXPECT_EQ(attr_at(0, 2), attr(kRoleMenu));
  EXPECT_EQ(attr_at(0, 8), attr(kRoleHighlightedMenu));  // B
  EXPECT_EQ(attr_at(0, 79), attr(kRoleMenu));

  menu_state().bar.selected = 1;
  set_bar_mode(true);  // Beta has no pull-down: nothing pushed back
  EXPECT_EQ(pushed_key(), 0);
  EXPECT_TRUE(bar_mode());
  // The highlight takes in Beta's four letters and both blanks, columns 7 to 12, and covers the
  // hot letter's own colour.
  for (int c = 7; c <= 12; ++c) EXPECT_EQ(attr_at(0, c), attr(kRoleSelectedMenu)) << c;
  EXPECT_EQ(attr_at(0, 6), attr(kRoleMenu));
  EXPECT_EQ(attr_at(0, 13), attr(kRoleMenu));
  set_bar_mode(false);
  EXPECT_EQ(attr_at(0, 7), attr(kRoleMenu));
  EXPECT_EQ(attr_at(0, 8), attr(kRoleHighlightedMenu));
}

TEST_F(MenuBarTest, SelectionWrapsAndPushesTheHotLetterOfPullDowns) {
  struct Case {
    int from, index, selected, pushed;
  } cases[] = {
      {0, -1, 3, 0},   // below 0 wraps to Delta, which has no pull-down
      {3, 4, 0, 'A'},  // past the last wraps to Alpha
      {0, 2, 2, 'G'},
      {2, 1, 1, 0},
  };
  for (const Case& c : cases) {
    menu_state().bar.selected = c.from;
    // pushed_key takes the key it finds, so a case does not see the letter pushed by the one
    // before.
    select_bar_entry(c.index);
    EXPECT_EQ(menu_state().bar.selected, c.selected) << c.index;
    EXPECT_EQ(pushed_key(), c.pushed) << c.index;
  }
  menu_state().bar.selected = 2;
  set_bar_mode(true);
  EXPECT_EQ(pushed_key(), 'G');
}

TEST_F(MenuBarTest, AnotherBarResetsSelectionAndSavedStateComesBack) {
  menu_state().bar.selected = 2;
  // Drawing the same bar again keeps the selection; a different item array resets it to 0.
  draw_menu_bar(test_bar);
  EXPECT_EQ(menu_state().bar.selected, 2);
  MenuBarState saved = save_menu_state();
  draw_menu_bar(gamma_menu);
  EXPECT_EQ(menu_state().bar.selected, 0);
  EXPECT_EQ(menu_state().bar.count, 2);
  EXPECT_EQ(::test::row_text(0, 0, 12), " Go  Hi  F7 ");
  restore_menu_state(saved);
  EXPECT_EQ(menu_state().bar.bar, test_bar);
  EXPECT_EQ(menu_state().bar.selected, 2);
  EXPECT_EQ(menu_state().bar.columns[3], 21);
}

TEST_F(MenuBarTest, HotLettersOfTheBarInEitherCase) {
  EXPECT_EQ(menu_key('b'), 1);
  EXPECT_EQ(menu_key('B'), 1);
  ASSERT_EQ(menu_log().ran.size(), 2u);
  EXPECT_EQ(menu_log().ran[0], "Beta");
  EXPECT_EQ(menu_state().bar.selected, 1);
  EXPECT_EQ(menu_key('z'), 0);
  EXPECT_EQ(menu_key('d'), 0);  // Delta neither runs nor opens anything
  EXPECT_EQ(menu_key(0), 0);

  // Enter in bar mode stands for the selected entry's hot letter.
  menu_state().bar.selected = 1;
  menu_state().bar.bar_mode = true;
  EXPECT_EQ(menu_key(kKeyEnter), 1);
  EXPECT_EQ(menu_log().ran.size(), 3u);
  EXPECT_FALSE(bar_mode());  // activating leaves bar mode
}

// The letter is matched in the case given: 'E' in "Press ESC to continue" passes the small e at 2
// and gives 6, and 'C' does not match the c of "Descending". Without a match the index is 0.
TEST(MenuHotIndex, FirstLetterAsWrittenAndItsUpperCase) {
  const struct {
    const char* label;
    char letter;
    int index;
  } cases[] = {
      {"Login", 'L', 0},        {"Quit", 't', 3},         {"Descending", 'c', 3},
      {"Descending", 'C', 0},   {"Tagged Files", 'g', 2}, {"Options", 'x', 0},
      {"", 'A', 0},             {"7 bit", '7', 0},        {"Press ESC to continue", 'E', 6},
  };
  for (const auto& c : cases) EXPECT_EQ(hot_index(c.label, c.letter), c.index) << c.label;
  static_assert(hot_index("Rmdir", 'd') == 2);

  // The letter a handler reads back is upper-cased as DOS does: a-z only.
  const struct {
    const char* label;
    char letter;
    int hot_letter;
  } letters[] = {{"Descending", 'c', 'C'}, {"Unsorted", 'U', 'U'}, {"x\xe9", '\xe9', 0xE9}};
  // The last case also checks the sign: where char is signed, '\xe9' is negative, but the result
  // must be 0xE9.
  for (const auto& c : letters) {
    const MenuItem item{kMenuEntry, hot_index(c.label, c.letter), 0, nullptr, c.label};
    EXPECT_EQ(hot_letter(item), c.hot_letter) << c.label;
  }
  EXPECT_EQ(hot_letter(MenuItem{kMenuSeparator, 0, 0, nullptr, ""}), 0);
}

TEST_F(MenuBarTest, ShortcutsAreFoundUnderNestedPullDowns) {
  EXPECT_EQ(menu_key(kKeyF1 + 6), 1);  // "Hi  F7" under Gamma
  ASSERT_EQ(menu_log().ran.size(), 1u);
  EXPECT_EQ(menu_log().ran[0], "Hi  F7");
  EXPECT_EQ(menu_state().bar.selected, 2);
  EXPECT_EQ(menu_log().levels[0], -1);  // run without opening its pull-down

  int bar_index = -1;
  // The search returns the item itself and stores the index of the bar entry it lies under, here 0
  // for Alpha.
  EXPECT_EQ(find_shortcut(test_bar, kKeyAltA + ('O' - 'A'), &bar_index), &alpha_menu[0]);
  EXPECT_EQ(bar_index, 0);
  // Toggles are not searched, and unknown keys find nothing.
  EXPECT_EQ(find_shortcut(test_bar, kKeyAltA + ('F' - 'A'), &bar_index), nullptr);
  EXPECT_EQ(menu_key(kKeyAltA + ('F' - 'A')), 0);
  EXPECT_EQ(menu_key(kKeyAltA + ('Z' - 'A')), 0);
  EXPECT_EQ(menu_log().flag, 0);
}

}  // namespace
}  // namespace ui::test
