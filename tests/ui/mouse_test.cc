#include "ui/mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "ui/fake_input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {
namespace {

using fm_test::fake_input;

// SGR reports at screen cells (0-based).
std::string press(int button, int row, int column) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + "M";
}
std::string release(int button, int row, int column) {
  std::string s = press(button, row, column);
  s.back() = 'm';
  return s;
}
std::string move_to(int row, int column) { return press(35, row, column); }

class Mouse : public testing::Test {
 protected:
  void SetUp() override {
    fm_test::install_fake_input(1000);
    mouse().detect = [] { return true; };
    set_use_mouse(true);
    ASSERT_TRUE(mouse_init());
    show_mouse_cell(true);
  }
  void TearDown() override { fm_test::remove_fake_input(); }

  static void at(std::uint32_t tick, const std::string& bytes) {
    platform::clock_set_ticks(tick);
    fake_input().bytes += bytes;
  }
  static std::uint32_t now() { return tick_count(); }
};

TEST_F(Mouse, StartsInTheMiddleOfTheScreen) {
  int row = -1, column = -1;
  get_mouse_cell(row, column);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 40);
  EXPECT_TRUE(mouse().present);
}

TEST_F(Mouse, DoubleClickWithinFourTicksOfRelease) {
  const std::pair<std::uint32_t, KeyCode> cases[] = {{4, kMouseLeftDouble}, {5, kMouseLeftPress},
                                                     {0, kMouseLeftDouble}, {9, kMouseLeftPress}};
  at(1000, press(0, 12, 40));
  EXPECT_EQ(get_event(), kMouseLeftPress);  // the first press of the run is no double click
  std::uint32_t t = 1002;
  for (const auto& [gap, code] : cases) {
    at(t, release(0, 12, 40));
    EXPECT_EQ(get_event(), kMouseLeftRelease);
    at(t + gap, press(0, 12, 40));
    EXPECT_EQ(get_event(), code) << gap;
    t += gap + 3;
  }
  // The right button keeps its own times.
  at(t, release(0, 12, 40));
  EXPECT_EQ(get_event(), kMouseLeftRelease);
  at(t + 1, press(2, 12, 40));
  EXPECT_EQ(get_event(), kMouseRightPress);
}

TEST_F(Mouse, HeldButtonRepeatsAndBothButtons) {
  at(1000, press(2, 12, 40));
  EXPECT_EQ(get_event(), kMouseRightPress);
  EXPECT_EQ(get_event(), kMouseRightHeld);
  EXPECT_EQ(now(), 1008u);
  EXPECT_EQ(get_event(), kMouseRightHeld);
  EXPECT_EQ(now(), 1010u);
  EXPECT_EQ(get_event(), kMouseRightHeld);
  EXPECT_EQ(now(), 1012u);
  at(1013, press(0, 12, 40));
  EXPECT_EQ(get_event(), kMouseBothPress);
  // Both held: the right repeats every 2 ticks as 239.
  EXPECT_EQ(get_event(), kMouseBothHeld);
  EXPECT_EQ(now(), 1014u);
  at(1014, release(2, 12, 40));
  EXPECT_EQ(get_event(), kMouseRightRelease);
  // The left was pressed at 1013: first repeat after 8 ticks.
  EXPECT_EQ(get_event(), kMouseLeftHeld);
  EXPECT_EQ(now(), 1021u);
}

TEST_F(Mouse, MickeysBecomeCellsWithRemainders) {
  mouse().driver.mickeys_x = 7;
  fake_input().on_wait.push_back([] { fake_input().bytes += "x"; });
  EXPECT_EQ(get_event(), 'x');  // no motion event came first
  EXPECT_EQ(mouse().remainder_x, 7);
  mouse().driver.mickeys_x = 2;
  EXPECT_EQ(get_event(), kMouseMoveRight);
  EXPECT_EQ(mouse().remainder_x, 1);
  int row = 0, column = 0;
  get_mouse_cell(row, column);
  EXPECT_EQ(column, 41);

  // Equal quotients count as across; a larger vertical one as up or down.
  const struct {
    int x, y;
    KeyCode code;
  } cases[] = {{-8, -16, kMouseMoveLeft}, {8, 32, kMouseMoveDown}, {0, -16, kMouseMoveUp},
               {-15, 0, kMouseMoveLeft}};
  for (const auto& c : cases) {
    mouse().remainder_x = 0;
    mouse().remainder_y = 0;
    mouse().driver.mickeys_x = c.x;
    mouse().driver.mickeys_y = c.y;
    EXPECT_EQ(get_event(), c.code) << c.x << "," << c.y;
  }
  EXPECT_EQ(mouse().remainder_x, -7);  // truncated toward zero
}

TEST_F(Mouse, CellFollowsThePointerAndClicksLandWhereMade) {
  at(1000, move_to(12, 43));
  EXPECT_EQ(get_event(), kMouseMoveRight);
  int row = 0, column = 0;
  get_mouse_cell(row, column);
  EXPECT_EQ(column, 43);
  // A press somewhere else: first the move, then the press there.
  at(1001, press(0, 20, 43) + release(0, 20, 43));
  EXPECT_EQ(get_event(), kMouseMoveDown);
  get_mouse_cell(row, column);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(get_event(), kMouseLeftPress);
  EXPECT_EQ(get_event(), kMouseLeftRelease);  // a quick click keeps both halves
  // Beyond the screen the pointer counts as at its edge.
  at(1020, move_to(60, 200));
  EXPECT_EQ(get_event(), kMouseMoveRight);
  get_mouse_cell(row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 79);
  at(1021, move_to(23, 79));
  EXPECT_EQ(get_event(), kMouseMoveUp);
  get_mouse_cell(row, column);
  EXPECT_EQ(row, 23);
}

TEST_F(Mouse, CellIsDrawnByXorAndBlinks) {
  show_mouse_cell(false);
  set_cell(12, 40, make_cell('A', 0x1E));
  show_mouse_cell(true);
  EXPECT_EQ(cell_at(12, 40), make_cell('A', 0x1E ^ 0x77));
  set_mouse_cell(3, 4);
  EXPECT_EQ(cell_at(12, 40), make_cell('A', 0x1E));
  set_mouse_cell(12, 40);
  // Waiting with nothing to report: dark from 5 ticks on, shown again at
  // 10 (each check runs during the wait after the tick it names).
  auto attr = [] { return cell_attr(cell_at(12, 40)); };
  for (int i = 1; i <= 12; ++i) {
    fake_input().on_wait.push_back([i, attr] {
      std::uint8_t expected = (i > 5 && i <= 10) ? 0x1E : (0x1E ^ 0x77);
      EXPECT_EQ(attr(), expected) << "after " << i << " ticks";
      if (i == 12) fake_input().bytes += "k";
    });
  }
  EXPECT_EQ(get_event(), 'k');
  // A key that comes while the cell is dark: it is drawn again on return.
  for (int i = 1; i <= 7; ++i) {
    fake_input().on_wait.push_back([i] {
      if (i != 7) return;
      EXPECT_TRUE(mouse().dark);
      fake_input().bytes += "j";
    });
  }
  EXPECT_EQ(get_event(), 'j');
  EXPECT_EQ(attr(), 0x1E ^ 0x77);
  EXPECT_FALSE(mouse().dark);
}

TEST_F(Mouse, WheelScrollsLikeCursorKeys) {
  at(1000, press(64, 5, 5) + press(65, 5, 5));
  EXPECT_EQ(get_event(), kKeyUp);
  EXPECT_EQ(get_event(), kKeyDown);
}

TEST_F(Mouse, WithoutAMouseEverythingIsTheKeyboard) {
  show_mouse_cell(false);
  mouse().detect = [] { return false; };
  EXPECT_FALSE(mouse_init());
  set_cell(12, 40, make_cell('B', 0x07));
  show_mouse_cell(true);
  EXPECT_EQ(cell_at(12, 40), make_cell('B', 0x07));
  fake_input().bytes = press(0, 1, 1) + "z";
  EXPECT_EQ(get_event(), 'z');
  EXPECT_EQ(mouse().driver.queued, 0u);

  // The setting off: the mouse is there but get_event reads keys only.
  mouse().detect = [] { return true; };
  ASSERT_TRUE(mouse_init());
  set_use_mouse(false);
  fake_input().bytes = press(0, 1, 1) + "w";
  EXPECT_EQ(get_event(), 'w');
}

}  // namespace
}  // namespace ui
