#include <gtest/gtest.h>

#include <string>

#include "tests/ui/menu_fixture.h"
#include "ui/menu.h"

namespace ui::test {
namespace {

class MenuMouseTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    enable_mouse();
  }
  // Each case starts with the button up and nothing queued.
  static void fresh() {
    keyboard_reset();
    set_hangup_hook([] {});
    mouse_reset();
    feed_reset();
    enable_mouse();
    menu_state().button_held = false;
  }
};

// Alpha's box: inner rows 2..7 (One, separator, Flag, Marked, Deep, Press
// ESC), columns 1..24.
std::string click(int row, int column) {
  return mouse_press(0, row, column) + mouse_release(0, row, column);
}

TEST_F(MenuMouseTest, BarClicksOpenPullDownsAndRunOthersOnRelease) {
  set_mouse_cell(0, 9);
  EXPECT_EQ(bar_click(9, kMouseLeftPress), 1);  // Beta has no pull-down: only selected
  EXPECT_TRUE(menu_log().ran.empty());
  EXPECT_EQ(menu_state().bar.selected, 1);
  EXPECT_EQ(attr_at(0, 7), attr(kRoleSelectedMenu));
  EXPECT_EQ(bar_click(12, kMouseLeftRelease), 1);  // the blank after the label counts
  EXPECT_EQ(menu_log().ran, (std::vector<std::string>{"Beta"}));
  EXPECT_EQ(bar_click(40, kMouseLeftPress), 0);
  EXPECT_EQ(bar_click(0, kMouseLeftRelease), 1);  // Alpha with a pull-down ignores a release

  // A press opens the pull-down with nothing highlighted; releasing over an
  // entry chooses it.
  set_mouse_cell(0, 2);
  feed({mouse_release(0, 0, 2), mouse_press(0, 2, 5), mouse_release(0, 2, 5)});
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  const auto& shots = key_feed().snapshots;
  ASSERT_GE(shots.size(), 1u);
  for (int r = 2; r < 8; ++r) EXPECT_NE(cell_attr(shots[0].cell(r, 10)), attr(kRoleSelectedMenu)) << r;
  EXPECT_EQ(menu_log().ran, (std::vector<std::string>{"Beta", "One  Alt-O"}));
}

TEST_F(MenuMouseTest, InsideThePullDown) {
  // A click on a toggle flips it and leaves the box open; a release over the
  // separator closes it.
  set_mouse_cell(0, 2);
  feed({mouse_release(0, 0, 2), click(4, 6), click(3, 6)});
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  EXPECT_EQ(menu_log().flag, 1);
  EXPECT_TRUE(key_feed().chunks.empty());

  // A press outside the box closes everything; on the bar row it is pushed
  // back for the main loop.
  fresh();
  set_mouse_cell(0, 2);
  feed({mouse_release(0, 0, 2), mouse_press(0, 0, 15)});
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  EXPECT_EQ(pushed_key(), kMouseLeftPress);
  fresh();
  set_mouse_cell(0, 2);
  feed({mouse_release(0, 0, 2), mouse_press(0, 15, 60)});
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  EXPECT_EQ(pushed_key(), 0);

  // A release elsewhere closes only this box; on the bar row the box stays
  // with its first entry highlighted.
  fresh();
  set_mouse_cell(0, 2);
  feed({mouse_press(0, 0, 2), mouse_release(0, 0, 2), "\x1b"});
  ASSERT_EQ(get_event(), kMouseLeftPress);  // as the main loop reads it
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(cell_attr(shots[1].cell(2, 10)), attr(kRoleSelectedMenu));
  EXPECT_EQ(cell_attr(shots[2].cell(2, 10)), attr(kRoleSelectedMenu));
  fresh();
  set_mouse_cell(0, 2);
  feed({mouse_release(0, 0, 2), click(15, 60)});
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);  // closed by the release elsewhere
  EXPECT_EQ(pushed_key(), 0);
}

TEST_F(MenuMouseTest, DraggingOntoAnotherBarEntryHandsThePressBack) {
  // The button stays down from the bar press: moving into the box
  // highlights, moving onto Gamma closes and pushes a press back.
  set_mouse_cell(0, 2);
  feed({"\x1b[<32;7;6M", "\x1b[<32;16;1M"});  // moves with the left button down
  EXPECT_EQ(bar_click(2, kMouseLeftPress), 1);
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(cell_attr(shots[1].cell(5, 10)), attr(kRoleSelectedMenu));  // Marked
  EXPECT_EQ(pushed_key(), kMouseLeftPress);
  EXPECT_TRUE(menu_log().ran.empty());
}

}  // namespace
}  // namespace ui::test
