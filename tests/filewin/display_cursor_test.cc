/*
 * Sets up a file window from generated or given names, feeds it keys and clicks, and compares the
 * cursor, scroll position, screen cells and application flags with worked-out values. The
 * fixture's use_entries and use_names replace the whole current window record, so a test calls
 * them first and changes single fields afterwards. Where the screen is checked, the frame goes
 * before the window, because drawing the frame clears the area inside it. The two-window tests
 * also fill the ring in filewin_state(), which holds window records beside the separate working
 * copy of the current one.
 */
#include "filewin/cursor_moves.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/modes.h"
#include "filewin/display_entries.h"
#include "filewin/display_fixture.h"
#include "filewin/display_frame.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

using testing::DisplayTest;

// Returns the cell array by value, so the snapshot stays as it was while later calls draw on the
// live screen.
std::array<ui::Cell, ui::kMaxScreenRows * ui::kScreenColumns> cells() {
  return ui::screen().cells;
}

// Counts positions where the live screen differs from the snapshot. A cell counts once, however
// much of it changed.
int changed_cells(const std::array<ui::Cell, ui::kMaxScreenRows * ui::kScreenColumns>& before) {
  int changed = 0;
  for (std::size_t k = 0; k < before.size(); ++k) changed += before[k] != ui::screen().cells[k];
  return changed;
}

// Nothing is drawn here: the expected numbers follow from the layout alone. Twelve entries over
// five columns need three rows, so Right adds 3 to the cursor; a hundred entries use all 17 rows,
// so Right adds 17. When the new cursor lies past the last visible entry, the first visible one
// moves too: from 70 to 87 with 0 to 84 showing, it advances by one column to 17. It stops at 100
// - 85 = 15, which keeps the last screen full.
TEST_F(DisplayTest, CursorKeysInEachModeAndAtTheEdges) {
  const struct {
    int count;
    DisplayMode mode;
    // The entry under the cursor and the first visible entry before the key; new_cursor and
    // new_first are the same pair after it.
    int cursor, first;
    ui::KeyCode key;
    int new_cursor, new_first;
  } cases[] = {
      // 12 entries: 0 1 2 / 3 4 5 / 6 7 8 / 9 10 11.
      {12, DisplayMode::kNormal, 0, 0, ui::kKeyLeft, 0, 0},
      {12, DisplayMode::kNormal, 2, 0, ui::kKeyLeft, 1, 0},  // first column: up
      {12, DisplayMode::kNormal, 4, 0, ui::kKeyLeft, 1, 0},
      {12, DisplayMode::kNormal, 4, 0, ui::kKeyCtrlLeft, 1, 0},
      {12, DisplayMode::kNormal, 0, 0, ui::kKeyCtrlRight, 3, 0},
      {12, DisplayMode::kNormal, 9, 0, ui::kKeyRight, 10, 0},  // nothing to the right: down
      {12, DisplayMode::kNormal, 11, 0, ui::kKeyRight, 11, 0},
      {12, DisplayMode::kNormal, 11, 0, ui::kKeyDown, 11, 0},
      {12, DisplayMode::kNormal, 0, 0, ui::kKeyUp, 0, 0},
      {12, DisplayMode::kNormal, 4, 0, ui::kKeyCtrlW, 3, 0},
      {12, DisplayMode::kNormal, 4, 0, ui::kKeyCtrlZ, 5, 0},
      {12, DisplayMode::kNormal, 0, 0, ui::kKeyPgDn, 11, 0},
      {12, DisplayMode::kNormal, 5, 0, ui::kKeyEnd, 11, 0},
      {12, DisplayMode::kNormal, 5, 0, ui::kKeyHome, 0, 0},
      // 100 entries: 17 rows of five columns show 85.
      {100, DisplayMode::kNormal, 70, 0, ui::kKeyRight, 87, 17},  // a whole column
      {100, DisplayMode::kNormal, 84, 0, ui::kKeyDown, 85, 1},
      {100, DisplayMode::kNormal, 1, 1, ui::kKeyUp, 0, 0},
      {100, DisplayMode::kNormal, 20, 17, ui::kKeyLeft, 3, 0},
      {100, DisplayMode::kNormal, 17, 1, ui::kKeyLeft, 16, 1},  // nothing further left
      {100, DisplayMode::kNormal, 0, 0, ui::kKeyPgDn, 85, 15},  // the last screen is full
      {100, DisplayMode::kNormal, 90, 15, ui::kKeyPgDn, 99, 15},
      {100, DisplayMode::kNormal, 90, 15, ui::kKeyPgUp, 0, 0},
      {100, DisplayMode::kNormal, 3, 0, ui::kKeyEnd, 99, 15},
      {100, DisplayMode::kNormal, 99, 15, ui::kKeyHome, 0, 0},
      // One column: Left and Right act as Up and Down.
      {30, DisplayMode::kOneColumn, 16, 0, ui::kKeyRight, 17, 1},
      {30, DisplayMode::kOneColumn, 5, 0, ui::kKeyLeft, 4, 0},
      {30, DisplayMode::kOneColumn, 0, 0, ui::kKeyLeft, 0, 0},
      {30, DisplayMode::kOneColumn, 0, 0, ui::kKeyPgDn, 17, 13},
      // Two columns of 17 show 34.
      {50, DisplayMode::kTwoColumns, 20, 0, ui::kKeyRight, 37, 17},
      {50, DisplayMode::kTwoColumns, 20, 0, ui::kKeyLeft, 3, 0},
  };
  for (const auto& c : cases) {
    FileWindow& w = use_entries(c.count, c.mode);
    // Cursor and scroll position are set after use_entries, which would otherwise overwrite them
    // with those of a new window.
    w.cursor = static_cast<std::uint16_t>(c.cursor);
    w.first_visible = static_cast<std::uint16_t>(c.first);
    move_cursor(c.key);
    EXPECT_EQ(w.cursor, c.new_cursor) << c.count << " entries, " << c.cursor << " key " << c.key;
    EXPECT_EQ(w.first_visible, c.new_first) << c.count << " entries, " << c.cursor << " key " << c.key;
  }
}

// The window starts with entry 0 highlighted on row 7. The cursor keys that follow build on each
// other: entry 1, then 18, then 99.
TEST_F(DisplayTest, MoveOnScreenRedrawsTwoEntriesAndPlacesTheTextCursor) {
  use_entries(100);
  draw_window(true);
  auto before = cells();
  move_cursor(ui::kKeyDown);
  // Both names stay as they are and only the highlight moves, so 2 * 15 cells differ. A full
  // redraw with other text would raise the count.
  EXPECT_EQ(changed_cells(before), 30);  // the attributes of two 15-column entries
  EXPECT_EQ(attr_at(8, 1), role_attr(ui::kRoleHighlighted));
  EXPECT_EQ(attr_at(7, 1), role_attr(ui::kRoleNormal));
  // The move leaves a request with a row and column for the text cursor. The column is six past
  // the start of the entry: 1 + 6 = 7 here, 16 + 6 = 22 in the second column.
  EXPECT_TRUE(app::app().cursor_update_request);
  EXPECT_EQ(app::app().cursor_update_row, 8);
  EXPECT_EQ(app::app().cursor_update_column, 7);

  move_cursor(ui::kKeyRight);  // entry 18: row 8, second column
  EXPECT_EQ(app::app().cursor_update_row, 8);
  EXPECT_EQ(app::app().cursor_update_column, 22);

  // Scrolling by one shifts every column.
  move_cursor(ui::kKeyEnd);
  EXPECT_EQ(::test::row_text(7, 1, 6), "  F015");
  // End puts the cursor on entry 99 with entry 15 at the top left. 99 - 15 = 84 is four columns of
  // 17 plus 16 rows, which gives row 7 + 16 = 23 and column 1 + 4 * 15 = 61.
  EXPECT_EQ(attr_at(23, 61), role_attr(ui::kRoleHighlighted));
}

// With no entries there is no valid index to move to, so the cursor must stay 0, the screen must
// not change and no text cursor update may be requested.
TEST_F(DisplayTest, EmptyWindowIgnoresEveryCursorKey) {
  FileWindow& w = use_entries(0);
  draw_window(true);
  auto before = cells();
  for (ui::KeyCode key : {ui::kKeyDown, ui::kKeyRight, ui::kKeyEnd, ui::kKeyPgDn, ui::kKeyCtrlZ}) {
    move_cursor(key);
    EXPECT_EQ(w.cursor, 0);
  }
  EXPECT_EQ(changed_cells(before), 0);
  EXPECT_FALSE(app::app().cursor_update_request);
}

// The steps share one search: each key works on the text and cursor left by the step before, so
// their order matters. An accepted letter moves to the first name that starts with the text, as
// WIN finds WIND at 2 and WINE finds 3. A refused key returns -1 and leaves both text and cursor
// alone.
TEST_F(DisplayTest, FindFileSearchesAsTheNameIsTyped) {
  FileWindow& w = use_names({"ALPHA", "WAX", "WIND", "WINE", "ZOO", "Z~1"});
  draw_frame();
  draw_window(true);
  // The search text and its prompt use the bottom line of the screen, whatever its number of rows.
  const int status = ui::screen().screen_rows - 1;
  const struct {
    ui::KeyCode key;
    int result;
    int cursor;
    const char* field;  // what the left status field begins with
  } steps[] = {
      {'=', 0, 0, "= "},
      {'w', 0, 1, "=W "},
      {'I', 0, 2, "=WI "},
      {'Q', -1, 2, "=WI "},  // matches nothing: refused, not added
      {'N', 0, 2, "=WIN "},
      {'E', 0, 3, "=WINE "},
      {ui::kKeyBackspace, 0, 2, "=WIN "},
      {ui::kKeyBackspace, 0, 2, "=WI "},
      {ui::kKeyBackspace, 0, 1, "=W "},  // back to the W match
      {'|', -1, 1, "=W "},
      {' ', -1, 1, "=W "},
      {ui::kKeyBackspace, 0, 1, "= "},
      {ui::kKeyBackspace, -1, 1, "= "},
      {'Z', 0, 4, "=Z "},
      {'~', -1, 4, "=Z "},  // 97 and above are refused
  };
  for (const auto& s : steps) {
    EXPECT_EQ(find_file_key(s.key), s.result) << s.key;
    EXPECT_EQ(w.cursor, s.cursor) << s.key;
    const std::string field = s.field;
    // Only the length of the expected text is compared. Its trailing space matters: after
    // Backspace turns =WINE into =WIN, it proves that the E was erased from the screen.
    EXPECT_EQ(::test::row_text(status, 3, static_cast<int>(field.size())), field) << s.key;
    // A refused key does not end the search, so the mode must still be on after the steps that
    // return -1 as well.
    EXPECT_TRUE(app::mode_entered(app::Mode::kFindFile));
    EXPECT_FALSE(app::app().screen_ready);  // "Ready!" must not overwrite the text
  }
  EXPECT_EQ(::test::row_text(status, 28, 49), "Find File: ALPHANUMERIC searches, ESC/other quits");
  EXPECT_EQ(attr_at(7, 31), role_attr(ui::kRoleHighlighted));  // ZOO: two rows per column
  EXPECT_EQ(find_file_key(ui::kKeyEnter), ui::kKeyEnter);  // the caller opens the entry
  // Enter ends the search: the mode is left, the screen counts as ready again and the help text
  // replaces the prompt.
  EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));
  EXPECT_TRUE(app::app().screen_ready);
  EXPECT_EQ(::test::row_text(status, 30, 19), " Press F1 for Help ");
}

// The first name is exactly twelve letters long, so each letter typed still matches entry 0 and
// all twelve are accepted.
TEST_F(DisplayTest, FindFileEndsOnEscAndExtendedKeysAndLimitsTheText) {
  FileWindow& w = use_names({"ABCDEFGHIJKL", "B"});
  EXPECT_EQ(find_file_key('='), 0);
  for (char ch : std::string("ABCDEFGHIJKL")) EXPECT_EQ(find_file_key(ch), 0) << ch;
  // The '=' that opened the search is not part of the counted text.
  EXPECT_EQ(cursor_moves_state().find_length, 12u);
  EXPECT_EQ(find_file_key('M'), -1);  // a 13th character
  // A key that is not search text ends the mode and is handed back, so the caller can still act on
  // it.
  EXPECT_EQ(find_file_key(ui::kKeyDown), ui::kKeyDown);
  EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));

  // A new search starts with empty text. If the twelve letters were still there, 'b' could not
  // find entry 1.
  EXPECT_EQ(find_file_key('='), 0);
  EXPECT_EQ(find_file_key('b'), 0);
  EXPECT_EQ(w.cursor, 1);
  // Esc is used up by the search and returns 0, unlike Enter and Down, which come back to the
  // caller.
  EXPECT_EQ(find_file_key(ui::kKeyEsc), 0);
  EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));
  EXPECT_TRUE(app::app().screen_ready);
}

// The results tell the caller what was hit: 0 is outside the window, 1 is inside it but on no
// entry, 2 is a newly chosen entry and 3 is the entry that already had the cursor.
TEST_F(DisplayTest, ClicksOnTheWindowAndItsBar) {
  app::settings().use_mouse = 1;
  FileWindow& w = use_entries(12);  // three rows per column
  draw_frame();
  draw_window(true);
  const struct {
    int row, column;
    int result;
    int cursor;
  } clicks[] = {
      {3, 20, 0, 0},    // the frame
      {24, 20, 0, 0},   // the status line
      {8, 17, 2, 4},    // F004
      {8, 30, 3, 4},    // F004 again
      {10, 1, 1, 4},    // below the last row of a column
      {7, 62, 1, 4},    // the unused fifth column
      {7, 0, 1, 4},     // the border
      {9, 50, 2, 11},
      {6, 40, 1, 11},   // the bar, off its buttons
  };
  // Clicks run in order, since 3 depends on the cursor left by the one before. Row 8, column 17 is
  // the second row of column (17 - 1) / 15 = 1, so entry 1 * 3 + 1 = 4. Row 9, column 50 gives 3 *
  // 3 + 2 = 11.
  for (const auto& c : clicks) {
    EXPECT_EQ(point_to_entry(c.row, c.column), c.result) << c.row << "," << c.column;
    EXPECT_EQ(w.cursor, c.cursor) << c.row << "," << c.column;
  }
  EXPECT_EQ(attr_at(9, 46), role_attr(ui::kRoleHighlighted));
  EXPECT_EQ(attr_at(8, 16), role_attr(ui::kRoleNormal));

  // The bar's keys are pushed back for the next read; Root comes back as
  // the Root key, not Home.
  EXPECT_EQ(ui::keyboard().push_back, 0);
  EXPECT_EQ(point_to_entry(6, 60), 1);
  EXPECT_EQ(ui::keyboard().push_back, ui::kKeyRoot);
  // Reading the key empties the push-back slot, which the last check needs: a click off the
  // buttons must leave it at 0.
  EXPECT_EQ(ui::get_key(), ui::kKeyRoot);
  EXPECT_EQ(point_to_entry(6, 65), 1);
  EXPECT_EQ(ui::get_key(), ui::kKeyF3);
  EXPECT_EQ(point_to_entry(6, 45), 1);
  EXPECT_EQ(ui::keyboard().push_back, 0);
}

// The switch hook is a plain function and cannot capture test variables, so its answer and the
// index it received are kept here.
bool switch_calls_ok = true;
int switched_to = -1;
// Stands in for the real window switch. It refuses without touching any window when
// switch_calls_ok is false, though the index is recorded either way.
bool test_switch(int index, bool highlight) {
  EXPECT_FALSE(highlight);
  switched_to = index;
  if (!switch_calls_ok) return false;
  FileWinState& files = filewin_state();
  // The current window is a working copy, so it is stored in its ring slot before another is
  // loaded over it; in the reverse order its changes would be lost.
  files.ring[static_cast<std::size_t>(files.current_index)] = files.current;
  files.current = files.ring[static_cast<std::size_t>(index)];
  files.current_index = index;
  return true;
}

TEST_F(DisplayTest, ClickOnAnotherWindowMakesItCurrent) {
  std::vector<FileEntry> other = {testing::make_entry("X0"), testing::make_entry("X1", 1)};
  FileWindow& w = use_entries(4);
  w.first_entry_row = 8;
  w.entry_rows = 8;
  // use_entries computed the layout for 17 rows, so it is computed again after the row range
  // changes. The current window now ends on row 15, above the second one's title on row 16.
  compute_layout(w);
  FileWinState& files = filewin_state();
  files.window_count = 2;
  files.ring[1] = testing::window_over(other);
  files.ring[1].top_row = 16;
  files.ring[1].first_entry_row = 17;
  files.ring[1].entry_rows = 7;
  compute_layout(files.ring[1]);
  cursor_moves_state().switch_window = test_switch;

  switch_calls_ok = false;
  // A refused switch counts as a click on nothing, and the old window stays current.
  EXPECT_EQ(point_to_entry(17, 20), 0);  // its drive is not ready
  EXPECT_EQ(files.current_index, 0);

  switch_calls_ok = true;
  // The click hits entry 0, where that window's cursor already is. It still returns 2 and not 3,
  // because the entry was not the current one before the switch.
  EXPECT_EQ(point_to_entry(17, 1), 2);  // already its cursor, but a new window
  EXPECT_EQ(switched_to, 1);
  EXPECT_EQ(files.current_index, 1);
  EXPECT_EQ(std::string(files.current.entries[files.current.cursor].name), "X0");
  EXPECT_EQ(point_to_entry(17, 20), 2);
  EXPECT_EQ(files.current.cursor, 1);
  EXPECT_EQ(point_to_entry(16, 40), 1);  // its title line
}

// The heading of the one-column mode takes row 7 from the window, so entries start on row 8 with
// 16 rows. The last row stays 23 in all three modes: 8 + 16 = 7 + 17.
TEST_F(DisplayTest, ExtraFileInfoCyclesModesAndTakesTheHeadingRow) {
  FileWindow& w = use_entries(30);
  draw_frame();
  const struct {
    DisplayMode mode;
    int first_entry_row, entry_rows;
    bool heading;
  } steps[] = {
      {DisplayMode::kOneColumn, 8, 16, true},
      {DisplayMode::kTwoColumns, 7, 17, false},
      {DisplayMode::kNormal, 7, 17, false},
  };
  for (const auto& s : steps) {
    cycle_extra_info();
    EXPECT_EQ(w.display_mode, s.mode);
    EXPECT_EQ(w.first_entry_row, s.first_entry_row);
    EXPECT_EQ(w.top_row, s.first_entry_row);
    EXPECT_EQ(w.entry_rows, s.entry_rows);
    EXPECT_EQ(w.height, s.entry_rows);
    EXPECT_EQ(app::derived_settings().extra_info_heading, s.heading);
    // Compares two truth values, so the heading must be on the screen in one-column mode and gone
    // in the other two.
    EXPECT_EQ(::test::row_text(7, 7, 4) == "NAME", s.heading);
    EXPECT_EQ(w.screen_columns, s.mode == DisplayMode::kOneColumn ? 1 : s.mode == DisplayMode::kTwoColumns ? 2 : 5);
  }
  EXPECT_EQ(::test::row_text(7, 1, 6), "  F000");
}

// The heading row always comes from the window at the top of the screen, even when the lower one
// is current. The top window gives up one row and still ends on row 15: 8 + 8 = 9 + 7.
TEST_F(DisplayTest, ExtraFileInfoInALowerWindowMovesTheTopOne) {
  std::vector<FileEntry> top_entries = {testing::make_entry("TOP0"), testing::make_entry("TOP1", 1)};
  FileWinState& files = filewin_state();
  files.window_count = 2;
  files.current_index = 1;
  // A reference into the ring, so the checks below see what cycle_extra_info changes there.
  FileWindow& top = files.ring[0];
  top = testing::window_over(top_entries);
  top.top_row = 7;
  top.height = 9;
  top.first_entry_row = 8;
  top.entry_rows = 8;
  FileWindow& w = use_entries(5);
  w.top_row = 16;
  w.height = 8;
  w.first_entry_row = 17;
  w.entry_rows = 7;
  draw_frame();
  cycle_extra_info();
  EXPECT_EQ(top.top_row, 8);
  EXPECT_EQ(top.first_entry_row, 9);
  EXPECT_EQ(top.entry_rows, 7);
  EXPECT_EQ(w.first_entry_row, 17);  // the current window keeps its rows
  EXPECT_EQ(::test::row_text(7, 7, 4), "NAME");
  EXPECT_EQ(::test::row_text(9, 1, 6), "  TOP0");  // redrawn through its own record
  // The next mode has no heading, so the top window gets its row back.
  cycle_extra_info();
  EXPECT_EQ(top.top_row, 7);
  EXPECT_EQ(top.entry_rows, 8);
}

}  // namespace
}  // namespace filewin
