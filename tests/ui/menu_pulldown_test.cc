/*
 * Opens pull-downs with scripted keys and checks their boxes, highlight, marks, handlers and
 * clean-up. Most tests go through menu_key, which opens Alpha or Gamma from the bar and returns
 * when the pull-down has closed; a few call run_pulldown directly. Snapshot i of the key feed
 * shows the screen after the first i chunks, while menu_log() keeps the boxes opened and the
 * handlers run. A key list must close what it opens, because the fixture expects level -1 at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/menu_fixture.h"
#include "ui/menu.h"

namespace ui::test {
namespace {

using MenuPulldownTest = MenuTest;

// These are raw terminal bytes. Esc in a chunk of its own is the Esc key, while Esc and q in one
// chunk are Alt-Q.
const std::string kEsc = "\x1b", kF7 = "\x1b[18~", kAltQ = "\x1bq";

// Opens Alpha with the keys, checks that every key was read.
void run_alpha(std::initializer_list<std::string> keys) {
  feed(keys);
  EXPECT_EQ(menu_key('a'), 1);
  EXPECT_TRUE(key_feed().chunks.empty()) << "keys left unread";
}

// Alpha's box: inner rows 2..7, columns 1..24 (longest label 21 + 3).
constexpr int kTop = 2, kBoxLeft = 1, kWidth = 24;

TEST_F(MenuPulldownTest, DrawsMarksSeparatorAndHighlightAndRestoresTheScreen) {
  // A copy, since screen() is changed by the pull-down and the cells are compared after it closes.
  ScreenState before = screen();
  run_alpha({kEsc});
  ASSERT_EQ(key_feed().snapshots.size(), 1u);
  const Snapshot& shot = key_feed().snapshots[0];
  // The first inner column holds the mark and the second is blank, so labels start at kBoxLeft +
  // 2.
  EXPECT_EQ(shot.row(kTop, kBoxLeft, kWidth), "  One  Alt-O            ");
  EXPECT_EQ(cell_char(shot.cell(kTop + 2, kBoxLeft)), kToggleOffMark);  // Flag, off
  EXPECT_EQ(cell_char(shot.cell(kTop + 3, kBoxLeft)), kCheckMark);      // Marked
  EXPECT_EQ(shot.row(kTop + 2, kBoxLeft + 1, 5), " Flag");
  EXPECT_EQ(cell_char(shot.cell(kTop + 1, kBoxLeft - 1)), 0xC7);
  EXPECT_EQ(cell_char(shot.cell(kTop + 1, kBoxLeft)), 0xC4);
  EXPECT_EQ(cell_char(shot.cell(kTop + 1, kBoxLeft + kWidth - 1)), 0xC4);
  EXPECT_EQ(cell_char(shot.cell(kTop + 1, kBoxLeft + kWidth)), 0xB6);
  EXPECT_EQ(cell_char(shot.cell(kTop - 1, kBoxLeft - 1)), 0xC9);  // frame right under the bar
  // The first entry is highlighted, its hot letter in role 8 on role 9.
  EXPECT_EQ(cell_attr(shot.cell(kTop, kBoxLeft + 5)), attr(kRoleSelectedMenu));
  // The background comes from the selected role 0x70 and the foreground from the hot letter role
  // 0x1E, which gives 0x7E.
  EXPECT_EQ(cell_attr(shot.cell(kTop, kBoxLeft + 2)), 0x7E);
  EXPECT_EQ(cell_attr(shot.cell(kTop + 2, kBoxLeft + 2)), attr(kRoleHighlightedMenu));
  EXPECT_EQ(cell_attr(shot.cell(kTop + 2, kBoxLeft + 3)), attr(kRoleMenu));
  // The selected bar entry is highlighted while its pull-down is open.
  EXPECT_EQ(cell_attr(shot.cell(0, 0)), attr(kRoleSelectedMenu));
  for (int r = 1; r < 10; ++r)
    for (int c = 0; c < kScreenColumns; ++c)
      ASSERT_EQ(cell_at(r, c), before.cells[static_cast<std::size_t>(r * kScreenColumns + c)])
          << r << "," << c;
  EXPECT_EQ(attr_at(0, 0), attr(kRoleMenu));
}

TEST_F(MenuPulldownTest, ToggleFlipsItsByteAndMarkAndStaysOpen) {
  // The byte starts at 0, so three choices in either case take it through 1, 0 and 1, and the box
  // stays open until Esc.
  run_alpha({"f", "F", "f", kEsc});
  EXPECT_EQ(menu_log().flag, 1);
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(cell_char(shots[1].cell(kTop + 2, kBoxLeft)), kCheckMark);
  EXPECT_EQ(cell_char(shots[2].cell(kTop + 2, kBoxLeft)), kToggleOffMark);
  EXPECT_EQ(cell_char(shots[3].cell(kTop + 2, kBoxLeft)), kCheckMark);
  EXPECT_EQ(cell_attr(shots[1].cell(kTop + 2, kBoxLeft + 4)), attr(kRoleSelectedMenu));
  EXPECT_TRUE(menu_log().ran.empty());
}

TEST_F(MenuPulldownTest, UpAndDownSkipSeparatorsAndWrap) {
  run_alpha({kUp, kDown, kDown, kDown, kUp, "\r", kEsc});
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 7u);
  // The highlighted row after each movement.
  const int expected[] = {kTop + 5, kTop, kTop + 2, kTop + 3, kTop + 2};
  for (int i = 0; i < 5; ++i) {
    for (int r = kTop; r < kTop + 6; ++r) {
      // Column kBoxLeft + 8 lies clear of the hot letters, whose attribute differs from the rest
      // of a highlighted row.
      bool lit = cell_attr(shots[static_cast<std::size_t>(i + 1)].cell(r, kBoxLeft + 8)) ==
                 attr(kRoleSelectedMenu);
      EXPECT_EQ(lit, r == expected[i]) << "move " << i << " row " << r;
    }
  }
  EXPECT_EQ(menu_log().flag, 1);  // Enter chose the highlighted toggle
}

TEST_F(MenuPulldownTest, UnknownLetterAndInertEntryChangeNothing) {
  run_alpha({"q", "p", "\r", kEsc});
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].screen.cells, shots[0].screen.cells);
  // "Press ESC to continue" is highlighted and nothing else happens.
  EXPECT_EQ(cell_attr(shots[2].cell(kTop + 5, kBoxLeft + 8)), attr(kRoleSelectedMenu));
  EXPECT_EQ(shots[3].screen.cells, shots[2].screen.cells);
  EXPECT_TRUE(menu_log().ran.empty());
}

TEST_F(MenuPulldownTest, CommandsAndShortcutsCloseEveryPullDownFirst) {
  run_alpha({"o"});  // lower case chooses "One  Alt-O"
  // F7 belongs to Gamma, so it is found across the whole bar even with Alpha and Deep's box open,
  // and the selection moves to 2.
  run_alpha({"d", kF7});  // a shortcut from a nested pull-down
  ASSERT_EQ(menu_log().ran.size(), 2u);
  EXPECT_EQ(menu_log().ran[0], "One  Alt-O");
  EXPECT_EQ(menu_log().ran[1], "Hi  F7");
  EXPECT_EQ(menu_log().levels, (std::vector<int>{-1, -1}));
  EXPECT_EQ(menu_state().bar.selected, 2);
  EXPECT_EQ(attr_at(0, 15), attr(kRoleMenu));  // the bar drawn without highlight
}

TEST_F(MenuPulldownTest, NestsFiveDeepBesideTheChosenEntry) {
  // The first four letters open one box after another below Alpha. Esc closes the fifth box, f
  // opens it again, and the last f runs "Fifth", which makes six openings in the log.
  run_alpha({"d", "s", "t", "f", kEsc, "f", "f"});
  const auto& opened = menu_log().opened;
  // A box is its longest label plus 3 wide, and the next starts at left + width + 2: 1 + 24 + 2 =
  // 27, then 55 and 65. The fifth would start at 76 and end past the screen, so it is moved to 79
  // - 8 = 71.
  ASSERT_EQ(opened.size(), 6u);
  struct Box {
    int top, left, height, width;
  } expected[] = {
      {2, 1, 6, 24},   // Alpha under its bar entry
      {6, 27, 1, 26},  // beside Alpha, level with "Deep"
      {6, 55, 1, 8},
      {6, 65, 1, 9},
      {8, 71, 1, 8},   // would pass column 79: pulled left and 2 rows down
      {8, 71, 1, 8},   // opened again after Esc
  };
  for (std::size_t i = 0; i < opened.size(); ++i) {
    EXPECT_EQ(opened[i].top, expected[i].top) << i;
    EXPECT_EQ(opened[i].left, expected[i].left) << i;
    EXPECT_EQ(opened[i].height, expected[i].height) << i;
    EXPECT_EQ(opened[i].width, expected[i].width) << i;
  }
  // Esc closed only the fifth; its handler then closed all before running.
  ASSERT_EQ(menu_log().ran.size(), 1u);
  EXPECT_EQ(menu_log().levels[0], -1);
  EXPECT_EQ(screen().saved_rects.size(), 0u);

  // No sixth level.
  menu_state().level = kMaxMenuDepth - 1;
  run_pulldown(gamma_menu);
  EXPECT_EQ(menu_state().level, kMaxMenuDepth - 1);
  menu_state().level = -1;
}

TEST_F(MenuPulldownTest, PlacementNearTheRightEdgeAndTheBottom) {
  // The items point into these strings, so the vector is filled before c_str() is taken and
  // outlives the items; growing it later could leave the pointers dangling.
  std::vector<std::string> labels;
  for (int i = 0; i < 22; ++i) labels.push_back("Entry " + std::to_string(i));
  struct Case {
    int entries, bar_column, rows, top, left;
  } cases[] = {
      {6, 1, 25, 2, 1},     {19, 1, 25, 2, 1},   // frame ends on row 21
      {20, 1, 25, 3, 1},    {22, 1, 25, 1, 1},   // moved up: frame ends on row 23
      {20, 1, 50, 2, 1},    {6, 69, 25, 2, 69},  // 69 + 7 + 3 < 80
      {6, 70, 25, 2, 69},   // 70 + 7 + 3 reaches 80: left = 76 - 7, same rows
  };
  for (const Case& c : cases) {
    std::vector<MenuItem> items;
    for (int i = 0; i < c.entries; ++i)
      items.push_back({kMenuEntry, 0, 0, nullptr, labels[static_cast<std::size_t>(i)].c_str(),
                       nullptr, nullptr});
    // An empty item ends the list; the menu arrays carry no count.
    items.push_back({});
    screen().screen_rows = c.rows;
    // A first-level box takes its left edge from the column of the selected bar entry, so changing
    // that column places it.
    menu_state().bar.columns[0] = c.bar_column;
    menu_state().bar.selected = 0;
    menu_log().opened.clear();
    feed({kEsc});
    run_pulldown(items.data());
    ASSERT_EQ(menu_log().opened.size(), 1u);
    const PopupBox& box = menu_log().opened[0];
    EXPECT_EQ(box.top, c.top) << c.entries << " entries at " << c.bar_column;
    EXPECT_EQ(box.left, c.left) << c.entries << " entries at " << c.bar_column;
    // The sum is the row of the bottom frame. With 20 entries on 25 rows, top 2 would put it on
    // 22, and the box moves to top 3 and row 23, the limit.
    EXPECT_LE(box.top + box.height, c.rows - 2);
    EXPECT_LE(box.left + box.width, kScreenColumns - 1);
  }
}

TEST_F(MenuPulldownTest, LeftAndRightMoveAlongTheBar) {
  run_alpha({kLeft});
  EXPECT_EQ(menu_state().bar.selected, 3);  // wrapped to Delta
  EXPECT_TRUE(bar_mode());
  EXPECT_EQ(pushed_key(), 0);
  // Delta has no pull-down: it is the one drawn selected all the same.
  const int delta = menu_state().bar.columns[3], alpha = menu_state().bar.columns[0];
  EXPECT_EQ(attr_at(0, delta + 1), attr(kRoleSelectedMenu));
  EXPECT_EQ(attr_at(0, delta - 1), attr(kRoleSelectedMenu));
  EXPECT_NE(attr_at(0, alpha + 1), attr(kRoleSelectedMenu));
  feed({kRight});
  // Bar mode is still on from the first part; Right closes Gamma and selects Delta, which has
  // nothing to open.
  EXPECT_EQ(menu_key('g'), 1);
  EXPECT_EQ(menu_state().bar.selected, 3);
  set_bar_mode(false);
  feed({kLeft});
  EXPECT_EQ(menu_key('g'), 1);
  EXPECT_EQ(menu_state().bar.selected, 1);
}

TEST_F(MenuPulldownTest, AltQEndsThroughTheHookOrIsPushedBack) {
  run_alpha({"d", kAltQ});
  // Without a quit hook the key is left for the caller to read; with one, the hook runs and
  // nothing is pushed back.
  EXPECT_EQ(pushed_key(), kKeyAltQ);
  set_menu_quit_hook([] { ++menu_log().quits; });
  run_alpha({"d", kAltQ});
  EXPECT_EQ(menu_log().quits, 1);
  EXPECT_EQ(pushed_key(), 0);
}

TEST_F(MenuPulldownTest, RedrawPulldownShowsChangedGroupMarks) {
  static MenuItem radio[] = {
      {kMenuToggle, 0, 0, &menu_log().flag, "Xa", [] {
         // The handler also clears the other entry's byte, so the box has to be redrawn for that
         // entry's mark to change. The redraw must keep the highlight on the chosen entry.
         menu_log().flag = 1;
         menu_log().mark = 0;
         redraw_pulldown();
       }, nullptr},
      {kMenuToggle, 0, 0, &menu_log().mark, "Yb", nullptr, nullptr},
      {},
  };
  feed({"x", kEsc});
  run_pulldown(radio);
  const Snapshot& shot = key_feed().snapshots[1];
  int top = menu_log().opened[0].top, left = menu_log().opened[0].left;
  EXPECT_EQ(cell_char(shot.cell(top, left)), kCheckMark);
  EXPECT_EQ(cell_char(shot.cell(top + 1, left)), kToggleOffMark);
  EXPECT_EQ(cell_attr(shot.cell(top, left + 3)), attr(kRoleSelectedMenu));
  EXPECT_EQ(cell_attr(shot.cell(top + 1, left + 3)), attr(kRoleMenu));
}

}  // namespace
}  // namespace ui::test
