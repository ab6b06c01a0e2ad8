// The screen layer on the cell buffer: what each writing operation leaves
// in which cells with which attribute, boxes and their saved cells, the
// saved-screen stack, scrolling, the cursor and the start-up modes.
#include "ui/screen.h"
#include "ui/mouse.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "platform/host_dos.h"
#include "support/environment.h"
#include "support/program_reset.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "support/screen_text.h"

namespace ui {
namespace {

// Gives each test a reset program without FMLINES, so that a value set in the environment of the
// test run cannot change the number of lines.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    ::test::set_variable(&platform::Environment::fmlines, std::nullopt);
  }
  void TearDown() override { ::test::reset_program_state(); }
  // Fills the buffer with a pattern so that untouched cells are visible.
  static void fill_pattern() {
    // The rows below the visible screen are filled as well, so a write or clear that runs too far
    // down is noticed.
    for (int r = 0; r < kMaxScreenRows; ++r)
      for (int c = 0; c < kScreenColumns; ++c) set_cell(r, c, make_cell('.', 0x01));
  }
};

TEST_F(ScreenTest, RolesSelectAttributesAndPairsMaskBlink) {
  std::uint8_t scheme[kRoleCount] = {0x07, 0x00, 0x9E, 0x70, 0x17, 0x1A, 0x4F, 0xF0, 0x0E, 0x0C};
  load_role_attributes(scheme);
  // select_role returns the role that was active before, which lets a caller put it back later.
  EXPECT_EQ(select_role(kRoleHighlighted), kRoleNormal);
  EXPECT_EQ(screen().attribute, 0x00);  // black on black is a value like any other
  EXPECT_EQ(select_role(kRoleWindow), kRoleHighlighted);
  EXPECT_EQ(screen().attribute, 0x9E);
  // Foreground of role 2 (9Eh: fg E), background of role 7 (F0h: bg 7, blink dropped).
  select_role_pair(kRoleWindow, kRoleMenu);
  EXPECT_EQ(screen().attribute, 0x7E);
  EXPECT_EQ(screen().role, kRoleWindow);  // a pair does not change the role
  // Unlike a pair, a directly set attribute is taken unmasked: CFh keeps its top bit.
  set_attribute(0xCF);
  EXPECT_EQ(screen().attribute, 0xCF);
}

// One writing operation and its expected trace in row 3. A '.' in row_text stands for an untouched
// cell, so no operation in the table may write a dot itself.
struct WriteCase {
  const char* name;
  std::function<void()> write;
  const char* row_text;  // row 3 from column 0, 12 cells
  int end_column;        // output position afterwards, in row 3
};

TEST_F(ScreenTest, WritingOperationsLeaveExactCells) {
  const WriteCase cases[] = {
      {"put_string_at", [] { put_string_at("ABC", 3, 2); }, "..ABC.......", 5},
      {"put_string stops at NUL",
       [] {
         set_position(3, 0);
         // The explicit length carries the NUL and "CD" into the view; without it the view would
         // end at the NUL and the case would prove nothing about put_string.
         put_string(std::string_view("AB\0CD", 5));
       },
       "AB..........", 2},
      {"put_repeated", [] { put_repeated_at('x', 3, 3, 1); }, ".xxx........", 4},
      {"put_repeated zero", [] { put_repeated_at('x', 0, 3, 1); }, "............", 1},
      {"put_repeated negative", [] { put_repeated_at('x', -2, 3, 1); }, "............", 1},
      {"put_char_at", [] { put_char_at(0xC9, 3, 11); }, "...........\xC9", 12},
      {"fixed longer",
       [] {
         set_position(3, 0);
         put_string_fixed("ABCDEFG", 4, ' ');
       },
       "ABCD........", 4},
      {"fixed shorter",
       [] {
         set_position(3, 0);
         put_string_fixed("AB", 5, '-');
       },
       "AB---.......", 5},
      {"fixed zero width",
       [] {
         set_position(3, 0);
         put_string_fixed("AB", 0, '-');
       },
       "............", 0},
      {"keep position",
       [] {
         set_position(3, 1);
         put_string_keep_position("XY");
       },
       ".XY.........", 1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill_pattern();
    set_attribute(0x1E);
    c.write();
    EXPECT_EQ(::test::row_text(3, 0, 12), c.row_text);
    EXPECT_EQ(position_row(), 3);
    EXPECT_EQ(position_column(), c.end_column);
    for (int col = 0; col < 12; ++col) {
      // The expected attribute is derived from the text: a dot must still have the pattern's 01h,
      // while a written or padded cell must have 1Eh. This catches an operation that changes only
      // the attribute.
      std::uint8_t expected = c.row_text[col] == '.' ? 0x01 : 0x1E;
      EXPECT_EQ(cell_attr(cell_at(3, col)), expected) << "column " << col;
    }
    // The neighbouring rows must be unchanged over their full width.
    EXPECT_EQ(::test::row_text(2), std::string(80, '.'));
    EXPECT_EQ(::test::row_text(4), std::string(80, '.'));
  }
}

TEST_F(ScreenTest, TextRunsOnIntoTheNextRowUnclipped) {
  fill_pattern();
  // The position is a running cell number: 78 + 4 = 82, which is row 1, column 2. Nothing stops at
  // the right edge, so callers have to limit their text themselves.
  put_string_at("ABCD", 0, 78);
  EXPECT_EQ(::test::row_text(0, 78, 2), "AB");
  EXPECT_EQ(::test::row_text(1, 0, 3), "CD.");
  EXPECT_EQ(position_row(), 1);
  EXPECT_EQ(position_column(), 2);
}

TEST_F(ScreenTest, WritesPastTheBufferAreDropped) {
  set_attribute(0x07);
  // Only ten of the 500 characters fit, in columns 70 to 79 of the last row. The rest must vanish
  // without touching memory behind the buffer.
  put_repeated_at('x', 500, kMaxScreenRows - 1, 70);
  put_string_at("overflow", kMaxScreenRows, 0);
  EXPECT_EQ(::test::row_text(kMaxScreenRows - 1, 70, 10), "xxxxxxxxxx");
  // Reading outside the buffer is allowed too and yields a blank with attribute 0.
  EXPECT_EQ(cell_at(kMaxScreenRows, 0), make_cell(' ', 0));
}

TEST_F(ScreenTest, ClearScreenClearsTheScreenRowsOnly) {
  fill_pattern();
  set_position(5, 77);
  // The row count is set directly, without a mode change, because clear_screen goes by this field
  // alone.
  screen().screen_rows = 43;
  clear_screen();
  EXPECT_EQ(::test::row_text(42), std::string(80, ' '));
  EXPECT_EQ(::test::row_text(43, 0, 1), ".");  // only screen_rows rows are cleared
  EXPECT_EQ(screen().output_position, 0);
}

TEST_F(ScreenTest, ScrollRegionsMoveWholeRowsAndBlankTheFreedRow) {
  for (int r = 0; r < 8; ++r) put_repeated_at(static_cast<std::uint8_t>('0' + r), 80, r, 0);
  set_attribute(0x17);
  // The second argument counts the rows that move, so the region affected is one row larger. Old
  // row 2 is overwritten and lost; row 7 lies outside and must stay.
  scroll_region_up(2, 4);  // rows 3..6 move to 2..5, row 6 blank
  // The character at index r is what row r should hold: row 2 now shows '3', row 5 shows '6' and
  // row 6 is blank.
  const char* after_up = "013456 7";
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(::test::row_text(r), std::string(80, after_up[r])) << "row " << r;
  // The freed row takes the current attribute, not that of the row which left it, so a caller
  // selects the colour before scrolling.
  EXPECT_EQ(cell_attr(cell_at(6, 79)), 0x17);

  scroll_region_down(1, 3);  // rows 1..3 move to 2..4, row 1 blank
  // Starting from "013456 7", the rows '1', '3' and '4' move down by one and overwrite '5'.
  const char* after_down = "0 1346 7";
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(::test::row_text(r), std::string(80, after_down[r])) << "row " << r;
}

TEST_F(ScreenTest, DrawBoxUsesDoubleLinesAndSavesRowByRow) {
  fill_pattern();
  set_cell(10, 20, make_cell('S', 0x42));
  set_attribute(0x1E);
  std::vector<Cell> saved;
  // Here the four rows and six columns include the frame, unlike the sizes in a PopupBox. The old
  // cells are copied out before the drawing, 4 * 6 = 24 of them.
  draw_box(10, 20, 4, 6, &saved);
  EXPECT_EQ(::test::row_text(10, 20, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(::test::row_text(11, 20, 6), "\xBA    \xBA");
  EXPECT_EQ(::test::row_text(12, 20, 6), "\xBA    \xBA");
  EXPECT_EQ(::test::row_text(13, 20, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(::test::row_text(14, 20, 6), "......");
  EXPECT_EQ(cell_attr(cell_at(12, 22)), 0x1E);
  ASSERT_EQ(saved.size(), 24u);
  // The upper left corner replaced this cell, so finding 'S' here shows that the copy was made
  // first.
  EXPECT_EQ(saved[0], make_cell('S', 0x42));
  EXPECT_EQ(saved[6], make_cell('.', 0x01));  // second row starts after six cells

  restore_rect(10, 20, 4, 6, saved);
  EXPECT_EQ(cell_at(10, 20), make_cell('S', 0x42));
  EXPECT_EQ(::test::row_text(11, 20, 6), "......");
}

TEST_F(ScreenTest, BoxOpenPutsTitleInTopEdgeAndCloseRestores) {
  fill_pattern();
  set_attribute(0x1E);
  // The sizes describe the inside: rows 5 and 6, columns 10 to 21. The frame therefore takes rows
  // 4 and 7 and columns 9 and 22, 14 cells across.
  PopupBox box{5, 10, 2, 12, kBoxSave, -1, "Copy"};
  box_open(box);
  EXPECT_GE(box.saved, 0);
  EXPECT_EQ(::test::row_text(4, 9, 14), "\xC9\xCD Copy \xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(::test::row_text(7, 9, 14), "\xC8" + std::string(12, '\xCD') + "\xBC");
  // Row and column count from the first inside cell: 5 + 1 = 6 and 10 + 3 = 13.
  box_put_string(box, "hi", 1, 3);
  EXPECT_EQ(::test::row_text(6, 13, 2), "hi");
  box_set_position(box, 0, 4);
  EXPECT_EQ(position_row(), 5);
  EXPECT_EQ(position_column(), 14);

  box_close(box);
  // A saved value of -1 means that the box holds no saved cells, which is what makes the second
  // close harmless.
  EXPECT_EQ(box.saved, -1);
  for (int r = 4; r <= 7; ++r) EXPECT_EQ(::test::row_text(r), std::string(80, '.')) << "row " << r;
  EXPECT_EQ(screen_depth().rects, 0);
  box_close(box);  // a second close does nothing

  PopupBox unsaved{5, 10, 2, 12, 0, -1, nullptr};
  box_open(unsaved);
  EXPECT_EQ(unsaved.saved, -1);
  EXPECT_EQ(screen_depth().rects, 0);
  box_close(unsaved);
  EXPECT_EQ(::test::row_text(5, 9, 1), "\xBA");  // nothing saved, nothing put back
}

TEST_F(ScreenTest, UnwindClosesEveryBoxOpenedAfterTheDepthInnermostFirst) {
  fill_pattern();
  PopupBox outer{3, 3, 5, 20, kBoxSave, -1, nullptr};
  box_open(outer);
  // Taken while only the outer box is open, so this depth stands for one saved rectangle and no
  // saved screen.
  ScreenDepth depth = screen_depth();
  std::string with_outer = ::test::row_text(5);
  PopupBox middle{4, 5, 5, 20, kBoxSave, -1, nullptr};
  PopupBox inner{5, 7, 5, 20, kBoxSave, -1, nullptr};
  box_open(middle);
  screen_push();
  box_open(inner);
  EXPECT_EQ(screen_depth().rects, 3);
  EXPECT_EQ(screen_depth().screens, 1);

  // The order matters because the inner box saved cells that the middle one had drawn. If the
  // middle box were restored first, the inner one would put parts of it back.
  screen_unwind_to(depth);
  EXPECT_EQ(screen_depth().rects, 1);
  EXPECT_EQ(screen_depth().screens, 0);
  EXPECT_EQ(::test::row_text(5), with_outer);
  EXPECT_EQ(::test::row_text(9), std::string(80, '.'));

  // The outer box was below the depth, so it is still open after the unwinding and is closed in
  // the usual way.
  box_close(outer);
  for (int r = 0; r < 12; ++r) EXPECT_EQ(::test::row_text(r), std::string(80, '.')) << "row " << r;
}

TEST_F(ScreenTest, BoxesClosedOutOfOrderStillRestoreAndFreeTheirSlots) {
  fill_pattern();
  PopupBox a{3, 3, 2, 10, kBoxSave, -1, nullptr};
  // The two boxes do not overlap, so either can be restored first without spoiling the other.
  PopupBox b{20, 30, 2, 10, kBoxSave, -1, nullptr};
  box_open(a);
  box_open(b);
  box_close(a);  // not the innermost: its slot waits until b goes
  EXPECT_EQ(::test::row_text(3, 0, 20), std::string(20, '.'));
  // The saved rectangles form a stack, and a's slot lies under b's, so the depth cannot drop yet.
  // Closing b then frees both and takes it from 2 to 0.
  EXPECT_EQ(screen_depth().rects, 2);
  box_close(b);
  EXPECT_EQ(screen_depth().rects, 0);
  EXPECT_EQ(::test::row_text(21), std::string(80, '.'));
}

TEST_F(ScreenTest, PushPopRestoresCellsAndPositionOnTheHeapWithoutDos) {
  fill_pattern();
  set_position(7, 9);
  screen_push();
  clear_screen();
  put_string_at("other", 0, 0);
  // The output position comes back along with the cells, so a caller can go on writing where it
  // stopped.
  screen_pop();
  EXPECT_EQ(::test::row_text(0), std::string(80, '.'));
  EXPECT_EQ(position_row(), 7);
  EXPECT_EQ(position_column(), 9);
  EXPECT_EQ(screen_depth().screens, 0);
  screen_pop();  // an empty stack stays empty
  EXPECT_EQ(screen_depth().screens, 0);
}

TEST_F(ScreenTest, PushTakesItsImageFromTheDosArenaAndGivesItBack) {
  dos::HostDos host({}, 1024);
  dos::set_dos(&host);
  std::uint32_t free_before = host.arena().largest_free();
  fill_pattern();
  set_cell(24, 79, make_cell('Z', 0x4F));
  screen_push();
  // An image of 25 rows at 160 bytes is 4000 bytes or 250 paragraphs; with one more for the block
  // it takes 251.
  EXPECT_EQ(free_before - host.arena().largest_free(), 25u * 160 / 16 + 1);
  clear_screen();
  screen_pop();
  EXPECT_EQ(cell_at(24, 79), make_cell('Z', 0x4F));
  EXPECT_EQ(host.arena().largest_free(), free_before);
  // The host is a local object, so the global pointer to it has to be cleared before the test
  // ends.
  dos::set_dos(nullptr);
}

TEST_F(ScreenTest, PushWithoutMemoryShowsTheMessageAndAbandonsWithCode12) {
  dos::HostDos host({}, 200);  // less than the 251 paragraphs of 25 rows
  dos::set_dos(&host);
  fill_pattern();
  // The failure is reported in a message box that waits for a key, so ESC must be queued before
  // the push.
  push_back_key(kKeyEsc);
  int code = 0;
  try {
    screen_push();
  } catch (const AbandonCommand& abandon) {
    code = abandon.code;
  }
  dos::set_dos(nullptr);
  EXPECT_EQ(code, 12);
  // The failed push must leave no entry behind, or a later pop would restore an image that was
  // never saved.
  EXPECT_EQ(screen_depth().screens, 0);
  EXPECT_EQ(screen_depth().rects, 0);
  EXPECT_EQ(::test::row_text(10), std::string(80, '.'));  // the message box closed again
}

TEST_F(ScreenTest, CursorShapesSaveAndRestore) {
  screen_init();
  EXPECT_TRUE(cursor_is_hidden());
  set_position(4, 6);
  cursor_show_at_position();
  EXPECT_EQ(screen().cursor_row, 4);
  EXPECT_EQ(screen().cursor_column, 6);
  EXPECT_EQ(screen().cursor_shape.start, 6);
  EXPECT_FALSE(cursor_is_tall());
  // Tall means starting one scan line higher than the normal shape, here 5 instead of 6, with the
  // same end line.
  cursor_show_tall();
  EXPECT_EQ(screen().cursor_shape.start, 5);
  EXPECT_EQ(screen().cursor_shape.end, 7);
  EXPECT_TRUE(cursor_is_tall());

  // Saves the place and the shape together. The lines after it change both, and the restore also
  // brings back the output position, from row 9 to row 4.
  cursor_save();
  set_position(9, 9);
  cursor_to_position();
  cursor_hide();
  cursor_restore();
  EXPECT_EQ(position_row(), 4);
  EXPECT_EQ(screen().cursor_column, 6);
  EXPECT_TRUE(cursor_is_tall());

  screen().normal_cursor = CursorShape{0, 7};
  cursor_show();
  cursor_show_tall();  // no line above the top one
  EXPECT_EQ(screen().cursor_shape.start, 0);
}

// A display and FMLINES setting, with the state expected after screen_init and again after the
// switch to extended lines. In the table, colour displays of 43 and 45 rows count as adapter 1 and
// those of 50 and 60 as 2; smaller and monochrome ones count as 0.
struct ModeCase {
  const char* name;
  int display_rows;
  bool colour;
  const char* fmlines;
  int adapter;
  int rows_after_init;
  CursorShape cursor_after_init;
  bool snow;
  int rows_after_extended;
  CursorShape cursor_after_extended;
};

TEST_F(ScreenTest, StartUpAndExtendedLinesFollowTheDisplay) {
  const ModeCase cases[] = {
      {"small colour", 30, true, nullptr, 0, 25, {6, 7}, true, 25, {6, 7}},
      {"exactly 25 rows", 25, true, nullptr, 0, 25, {6, 7}, true, 25, {6, 7}},
      {"xterm's 24 rows", 24, true, nullptr, 0, 24, {6, 7}, true, 24, {6, 7}},
      {"24 rows, FMLINES beyond", 24, true, "43", 0, 24, {6, 7}, true, 24, {6, 7}},
      {"too small: asks for 24", 20, true, nullptr, 0, 24, {6, 7}, true, 24, {6, 7}},
      {"monochrome at 24", 24, false, nullptr, 0, 24, {6, 7}, false, 24, {6, 7}},
      {"EGA-sized", 45, true, nullptr, 1, 25, {6, 7}, false, 43, {7, 0}},
      {"VGA-sized", 60, true, nullptr, 2, 25, {6, 7}, false, 50, {7, 7}},
      {"VGA already at 50", 50, true, "50", 2, 50, {6, 7}, false, 50, {6, 7}},
      {"EGA already at 43", 43, true, "43", 1, 43, {6, 0}, false, 43, {6, 0}},
      {"FMLINES beyond the display", 45, true, "50", 1, 25, {6, 7}, false, 43, {7, 0}},
      {"monochrome", 60, false, "50", 0, 25, {6, 7}, false, 25, {6, 7}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen_reset();
    ::test::set_variable(&platform::Environment::fmlines,
                         c.fmlines ? std::optional<std::string>(c.fmlines) : std::nullopt);
    // The display is described after the reset and before screen_init, which chooses adapter,
    // lines and colours from these fields.
    screen().display_rows = c.display_rows;
    screen().display_colour = c.colour;
    screen_init();
    EXPECT_EQ(video_adapter_class(), c.adapter);
    EXPECT_EQ(screen().screen_rows, c.rows_after_init);
    EXPECT_EQ(screen().normal_cursor.start, c.cursor_after_init.start);
    EXPECT_EQ(screen().normal_cursor.end, c.cursor_after_init.end);
    EXPECT_EQ(screen().snow_check, c.snow);
    // 3 and 7 are the BIOS numbers of the 80-column colour and monochrome text modes.
    EXPECT_EQ(screen().working_mode, c.colour ? 3 : 7);
    EXPECT_EQ(screen().role_attributes, c.colour ? kColourScheme : kMonochromeScheme);
    EXPECT_TRUE(cursor_is_hidden());
    // Cases that already started with 43 or 50 lines skip the switch, so their second set of
    // expectations equals the first.
    if (bios_row_count() < 43) screen_set_extended_lines();
    EXPECT_EQ(screen().screen_rows, c.rows_after_extended);
    EXPECT_EQ(screen().normal_cursor.start, c.cursor_after_extended.start);
    EXPECT_EQ(screen().normal_cursor.end, c.cursor_after_extended.end);
  }
}

// In the 25-line mode the row count follows the display between 24 and
// 25 (a smaller display waits behind the notice for 24); the 43- and
// 50-line modes keep theirs.  The cursor, the output position and the
// mouse cell stay on a screen that shrank.
TEST_F(ScreenTest, TheRowCountFollowsTheDisplayOnlyInThe25LineMode) {
  struct FollowCase {
    int screen_rows, display_rows;
    int wanted, minimum;
  };
  // From 24 or 25 lines the wanted count is the display's, held between 24 and 25: 60 gives 25 and
  // 20 gives 24. With 43 or 50 lines the display has no influence, and the minimum is the mode's
  // own count.
  const FollowCase cases[] = {
      {25, 24, 24, 24}, {25, 25, 25, 24}, {25, 60, 25, 24}, {25, 20, 24, 24},
      {24, 25, 25, 24}, {24, 23, 24, 24}, {43, 24, 43, 43}, {50, 60, 50, 50},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen_rows) + " on " + std::to_string(c.display_rows));
    screen().screen_rows = c.screen_rows;
    screen().display_rows = c.display_rows;
    EXPECT_EQ(screen_rows_for_display(), c.wanted);
    EXPECT_EQ(screen_minimum_display_rows(), c.minimum);
  }
  screen().screen_rows = 25;
  screen().display_rows = 24;
  // Cursor, output position and mouse cell are put in row 24, the very row that is lost when the
  // screen shrinks to 24 lines.
  set_position(24, 79);
  cursor_to_position();
  mouse().row = 24;
  EXPECT_TRUE(screen_follow_display_rows());
  EXPECT_EQ(screen().screen_rows, 24);
  EXPECT_EQ(screen().cursor_row, 23);
  EXPECT_LT(position_row(), 24);
  EXPECT_EQ(mouse().row, 23);
  // The result tells whether the row count changed, so a second call with the same display returns
  // false.
  EXPECT_FALSE(screen_follow_display_rows());
  screen().display_rows = 30;
  EXPECT_TRUE(screen_follow_display_rows());
  EXPECT_EQ(screen().screen_rows, 25);
}

TEST_F(ScreenTest, LeaveGivesBackTheStartLinesAndReenterTakesThemAgain) {
  screen().display_rows = 60;
  screen_init();
  screen_set_extended_lines();
  ASSERT_EQ(screen().screen_rows, 50);
  // With the window role active, the 07h found after leaving shows that the screen is cleared in
  // plain white on black and not in the current attribute.
  select_role(kRoleWindow);
  put_string_at("text", 0, 0);
  cursor_show();
  screen_leave();
  EXPECT_EQ(bios_row_count(), 25);
  EXPECT_EQ(::test::row_text(0, 0, 4), "    ");
  EXPECT_EQ(cell_attr(cell_at(0, 0)), 0x07);
  EXPECT_EQ(screen().cursor_row, 0);
  EXPECT_EQ(screen().cursor_shape.start, 6);

  // Goes back to the 50 lines in use before leaving, not to the 25 of the start, and hides the
  // cursor although it was visible then.
  screen_reenter();
  EXPECT_EQ(bios_row_count(), 50);
  EXPECT_EQ(screen().screen_rows, 50);
  EXPECT_TRUE(cursor_is_hidden());
  EXPECT_TRUE(screen().emulation_bit);
}

}  // namespace
}  // namespace ui
