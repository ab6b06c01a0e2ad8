// Dividing the window area among one to six windows.
#include <gtest/gtest.h>

#include <vector>

#include "filewin/filewin_state.h"
#include "filewin/window_ring.h"
#include "ui/screen.h"
#include "support/program_reset.h"

namespace filewin {
namespace {

// Windows here are bare records: only the row count, window count and current index are set, with
// no directory read and no entry block allocated. The program state outlives a single test, so it
// is reset both before and after each one.
class RingDivideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
  }
  void TearDown() override {
    ::test::reset_program_state();
  }
  static void use_windows(int n, int rows) {
    ui::screen().screen_rows = rows;
    FileWinState& s = filewin_state();
    s.window_count = n;
    s.current_index = n - 1;
  }
  // The current window's record lives in s.current, not in its ring slot, so reading
  // ring[current_index] would check geometry that the division does not write.
  static const FileWindow& window(int k) {
    FileWinState& s = filewin_state();
    return k == s.current_index ? s.current : s.ring[static_cast<std::size_t>(k)];
  }
  static std::vector<int> heights(int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k) out.push_back(window(k).height);
    return out;
  }
};

TEST_F(RingDivideTest, RowsAreSharedOutTopFirst) {
  struct Case {
    int rows, windows;
    std::vector<int> heights;
  };
  // The rows from 7 to the one above the status line are shared, rows - 8 in all, and a remainder
  // goes one row each to the upper windows: 25 rows leave 17, so four windows get 4 each and the
  // first takes the spare one.
  const Case cases[] = {
      {25, 2, {9, 8}},          {25, 3, {6, 6, 5}},       {25, 4, {5, 4, 4, 4}},
      {25, 5, {4, 4, 3, 3, 3}}, {25, 6, {3, 3, 3, 3, 3, 2}}, {43, 3, {12, 12, 11}},
      {43, 5, {7, 7, 7, 7, 7}}, {50, 4, {11, 11, 10, 10}},   {50, 6, {7, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.windows << " windows");
    use_windows(c.windows, c.rows);
    divide_screen();
    EXPECT_EQ(heights(c.windows), c.heights);
    int row = 7;
    for (int k = 0; k < c.windows; ++k) {
      const FileWindow& w = window(k);
      EXPECT_EQ(w.top_row, row);
      EXPECT_EQ(w.first_entry_row, row + 1);  // the title line
      EXPECT_EQ(w.entry_rows, w.height - 1);
      row += w.height;
    }
    EXPECT_EQ(row, c.rows - 1);  // the status line stays free
  }
}

TEST_F(RingDivideTest, ThreeWindowsOnTwentyFiveRows) {
  use_windows(3, 25);
  divide_screen();
  EXPECT_EQ(window(0).top_row, 7);
  EXPECT_EQ(window(1).top_row, 13);
  EXPECT_EQ(window(2).top_row, 19);
  EXPECT_EQ(window(2).top_row + window(2).height - 1, 23);
}

TEST_F(RingDivideTest, SingleWindowTakesTheWholeArea) {
  struct Case {
    DisplayMode mode;
    MultiDirectoryMode multi;
    int top, height, first_entry, entry_rows;
  };
  // A single window has no title line unless it lists several directories, and the one-column mode
  // gives row 7 to a heading. With both, the 17 rows become 16 from row 8, with 15 entry rows from
  // row 9.
  const Case cases[] = {
      {DisplayMode::kNormal, MultiDirectoryMode::kOff, 7, 17, 7, 17},
      {DisplayMode::kNormal, MultiDirectoryMode::kAllDirs, 7, 17, 8, 16},
      {DisplayMode::kOneColumn, MultiDirectoryMode::kOff, 8, 16, 8, 16},
      {DisplayMode::kOneColumn, MultiDirectoryMode::kSubDirs, 8, 16, 9, 15},
      {DisplayMode::kTwoColumns, MultiDirectoryMode::kOff, 7, 17, 7, 17},
  };
  for (const Case& c : cases) {
    use_windows(1, 25);
    current_window().display_mode = c.mode;
    current_window().multi_directory_mode = c.multi;
    divide_screen();
    const FileWindow& w = current_window();
    EXPECT_EQ(w.top_row, c.top);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.first_entry_row, c.first_entry);
    EXPECT_EQ(w.entry_rows, c.entry_rows);
  }
}

TEST_F(RingDivideTest, OneColumnWindowAnywhereGivesRowSevenToTheHeading) {
  use_windows(3, 25);
  current_window().display_mode = DisplayMode::kOneColumn;  // the bottom window
  divide_screen();
  // The heights start from the 6, 6, 5 of three plain windows; the top window alone gives up a
  // row, moving from 7 to 8 and shrinking to 5, so window 1 still starts at 13.
  EXPECT_EQ(window(0).top_row, 8);
  EXPECT_EQ(window(0).height, 5);
  EXPECT_EQ(window(0).first_entry_row, 9);
  EXPECT_EQ(window(0).entry_rows, 4);
  EXPECT_EQ(window(1).top_row, 13);
  EXPECT_EQ(extra_info_window_count(), 1);
}

}  // namespace
}  // namespace filewin
