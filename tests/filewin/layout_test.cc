/*
 * Checks how a window's entries are laid out in columns and how the view scrolls. Each test builds
 * a window, runs compute_layout on it, and then reads the computed fields or asks entry_cell and
 * entry_visible about single entries. That order matters, because compute_layout also corrects the
 * cursor and first_visible that the tests set beforehand.
 */
#include "filewin/layout.h"

#include <gtest/gtest.h>

namespace filewin {
namespace {

// Sets just the inputs of the layout. Entries start on screen row 7, so the expected cell rows
// count from there.
FileWindow window_with(int entries, int entry_rows, DisplayMode mode = DisplayMode::kNormal,
                       int cursor = 0) {
  FileWindow w;
  w.entry_count = static_cast<std::uint16_t>(entries);
  w.entry_rows = static_cast<std::uint16_t>(entry_rows);
  w.first_entry_row = 7;
  w.display_mode = mode;
  w.cursor = static_cast<std::uint16_t>(cursor);
  return w;
}

TEST(FilewinLayoutTest, TwelveEntriesFillFourOfFiveColumns) {
  FileWindow w = window_with(12, 17);
  compute_layout(w);
  EXPECT_EQ(w.screen_columns, 5);
  EXPECT_EQ(w.column_width, 15);
  // Twelve entries over five columns round up to 3 a column; four columns would then do, yet
  // columns_used is still 5.
  EXPECT_EQ(w.rows_per_column, 3);
  EXPECT_EQ(w.columns_used, 5);
  EXPECT_EQ(w.first_visible, 0);
  // 0 1 2 / 3 4 5 / 6 7 8 / 9 10 11: the fifth screen column stays empty.
  const struct {
    // Entry 8 with 3 rows a column is in column 8 / 3 = 2 at place 8 % 3 = 2, which gives row 7 +
    // 2 = 9 and screen column 1 + 2 * 15 = 31.
    int index, row, column;
  } cells[] = {{0, 7, 1}, {2, 9, 1}, {3, 7, 16}, {8, 9, 31}, {9, 7, 46}, {11, 9, 46}};
  for (const auto& c : cells) {
    const EntryCell cell = entry_cell(w, c.index);
    EXPECT_EQ(cell.row, c.row) << c.index;
    EXPECT_EQ(cell.column, c.column) << c.index;
  }
}

TEST(FilewinLayoutTest, HundredEntriesScrollToKeepTheCursorInView) {
  struct Case {
    int cursor;
    int first_visible_before;
    int cursor_after;
    int first_visible_after;
  };
  // The screen holds 5 * 17 = 85 places, so first_visible can be at most 100 - 85 = 15. A larger
  // value is pulled back to 15, which still leaves the cursor in view.
  const Case cases[] = {
      {0, 0, 0, 0},
      {84, 0, 84, 0},      // last place of the screen
      {85, 0, 85, 85 - 70},  // cursor becomes first visible, then the last screen is filled
      {99, 0, 99, 15},
      {150, 0, 99, 15},    // cursor limited to the last entry
      {20, 15, 20, 15},    // already visible
      {10, 15, 10, 10},    // before first visible
      {40, 30, 40, 15},    // first visible too far for a full last screen
  };
  for (const Case& c : cases) {
    FileWindow w = window_with(100, 17, DisplayMode::kNormal, c.cursor);
    w.first_visible = static_cast<std::uint16_t>(c.first_visible_before);
    compute_layout(w);
    EXPECT_EQ(w.rows_per_column, 17) << c.cursor;
    // 100 entries at 17 a column need 6 columns, one more than the screen shows.
    EXPECT_EQ(w.columns_used, 6) << c.cursor;
    EXPECT_EQ(visible_entries(w), 85);
    EXPECT_EQ(w.cursor, c.cursor_after) << c.cursor;
    EXPECT_EQ(w.first_visible, c.first_visible_after) << c.cursor;
    EXPECT_TRUE(entry_visible(w, w.cursor)) << c.cursor;
  }
}

TEST(FilewinLayoutTest, ModesAndEmptyWindow) {
  struct Case {
    const char* what;
    int entries, entry_rows;
    DisplayMode mode;
    int cursor;
    int columns, width, used, per_column, first_visible, cursor_after;
  };
  using M = DisplayMode;
  // The empty window still gets one column of one row, and its cursor drops from 4 to 0. One
  // column of 30 entries has rows_per_column 30, not 17, and first_visible 30 - 17 = 13. Two
  // columns with 40 entries show 34, so first_visible is 40 - 34 = 6.
  const Case cases[] = {
      {"empty", 0, 17, M::kNormal, 4, 5, 15, 1, 1, 0, 0},
      {"one column", 30, 17, M::kOneColumn, 29, 1, 78, 1, 30, 13, 29},
      {"one column fits", 10, 17, M::kOneColumn, 3, 1, 78, 1, 10, 0, 3},
      {"two columns fit", 30, 17, M::kTwoColumns, 0, 2, 39, 2, 15, 0, 0},
      {"two columns scroll", 40, 17, M::kTwoColumns, 39, 2, 39, 3, 17, 6, 39},
      {"exactly a screen", 85, 17, M::kNormal, 84, 5, 15, 5, 17, 0, 84},
      {"no entry rows counts as one", 3, 0, M::kNormal, 2, 5, 15, 5, 1, 0, 2},
  };
  for (const Case& c : cases) {
    FileWindow w = window_with(c.entries, c.entry_rows, c.mode, c.cursor);
    compute_layout(w);
    EXPECT_EQ(w.screen_columns, c.columns) << c.what;
    EXPECT_EQ(w.column_width, c.width) << c.what;
    EXPECT_EQ(w.columns_used, c.used) << c.what;
    EXPECT_EQ(w.rows_per_column, c.per_column) << c.what;
    EXPECT_EQ(w.first_visible, c.first_visible) << c.what;
    EXPECT_EQ(w.cursor, c.cursor_after) << c.what;
  }
}

TEST(FilewinLayoutTest, VisibleRangeScrollsByOneEntry) {
  FileWindow w = window_with(100, 17);
  // 1 is below the limit of 15 and the cursor is in view, so compute_layout leaves it alone; the
  // view covers entries 1 to 85.
  w.first_visible = 1;
  w.cursor = 1;
  compute_layout(w);
  EXPECT_FALSE(entry_visible(w, 0));
  EXPECT_TRUE(entry_visible(w, 1));
  EXPECT_TRUE(entry_visible(w, 85));
  EXPECT_FALSE(entry_visible(w, 86));
  // Every column shifts by one place: entry 18 now heads the second column.
  EXPECT_EQ(entry_cell(w, 18).row, 7);
  // Entry 18 is 17 places past the first visible one, exactly one full column, hence screen column
  // 1 + 15 = 16.
  EXPECT_EQ(entry_cell(w, 18).column, 16);
}

}  // namespace
}  // namespace filewin
