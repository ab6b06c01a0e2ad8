/*
 * Checks the bottom screen row, row 24: its two message fields, its line styles and the text that
 * spells out a window's selection attributes. The screen state, the modes and the help text are
 * shared by the whole program, so the fixture resets them before and after each test. The drawing
 * calls write into the screen's cells, and the tests read characters and colours back from there.
 */
#include "filewin/status_line.h"

#include <gtest/gtest.h>

#include "app/modes.h"
#include "app/app_state.h"
#include "filewin/selection_commands.h"
#include "ui/screen.h"
#include "support/program_reset.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    // A row of # makes untouched cells show up, both around a field and when nothing may be
    // written.
    ui::put_string_at(std::string(80, '#'), 24, 0);
  }
  void TearDown() override {
    ::test::reset_program_state();
  }
  static std::uint8_t attr_at(int column) { return ui::cell_attr(ui::cell_at(24, column)); }
  static std::uint8_t role(int r) { return ui::screen().role_attributes[static_cast<std::size_t>(r)]; }
};

TEST_F(StatusLineTest, FieldsAreWrittenOnlyWhileTheScreenIsReady) {
  show_status(StatusField::kLeft, {"Reading..."});
  clear_status(StatusField::kRight);
  EXPECT_EQ(::test::row_text(24), std::string(80, '#'));

  app::app().screen_ready = true;
  show_status(StatusField::kLeft, {"copying ", "A.TXT"});
  // The left field covers columns 3 to 27: 13 characters of text and 12 blanks of padding.
  EXPECT_EQ(::test::row_text(24, 0, 30), "###copying A.TXT            ##");
  EXPECT_EQ(attr_at(3), role(ui::kRoleHeading));
  EXPECT_EQ(attr_at(27), role(ui::kRoleHeading));
  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);
  // A longer text is written whole.
  show_status(StatusField::kRight, {std::string(27, 'x')});
  EXPECT_EQ(::test::row_text(24, 51, 29), "#" + std::string(27, 'x') + "#");
  clear_status(StatusField::kRight);
  // Clearing blanks the field's own 25 columns, 52 to 76, so the last two of the 27 characters
  // stay at 77 and 78.
  EXPECT_EQ(::test::row_text(24, 51, 29), "#" + std::string(25, ' ') + "xx#");
}

TEST_F(StatusLineTest, StylesAndTheTextsOfTheLine) {
  struct Case {
    int style;
    bool find_file;
    const char* help;
    std::string text;
  } cases[] = {
      {kLineStyleBottom, false, "",
       "\xd4\xb5" + std::string(26, ' ') + "\xb3  Press F1 for Help  \xb3 Verify: OFF" +
           std::string(15, ' ') + "\xc6\xbe"},
      {kLineStyleBlank, true, "",
       std::string(28, ' ') + "Find File: ALPHANUMERIC searches, ESC/other quits" + std::string(3, ' ')},
      {kLineStyleTitle, false, "Topic",
       "\xc6\xb5" + std::string(36, ' ') + "Topic" + std::string(35, ' ') + "\xc6\xb5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The mode outlasts a pass of the loop, so the cases without it have to leave it again.
    if (c.find_file) ASSERT_TRUE(app::enter_mode(app::Mode::kFindFile));
    else app::leave_mode(app::Mode::kFindFile);
    status_line_state().help_status = c.help;
    draw_status_line(c.style);
    EXPECT_EQ(::test::row_text(24), c.text);
    EXPECT_EQ(attr_at(10), role(ui::kRoleHeading));
    EXPECT_EQ(attr_at(0), role(c.style == kLineStyleBlank ? ui::kRoleHeading : ui::kRoleBackground));
  }
  EXPECT_EQ(line_corners(kLineStyleDouble).left, 0xC9);
  EXPECT_EQ(line_corners(kLineStylePlain).right, 0xCD);
}

TEST_F(StatusLineTest, AttributeFieldText) {
  // 0x16 is 0x10 + 0x04 + 0x02, which gives D, S and H. A missing N leaves a blank, while the
  // other missing letters become dots.
  struct Case {
    std::uint8_t selection;
    const char* text;
  } cases[] = {
      {0x77, "N R H S A D"}, {0x40, "N . . . . ."}, {0x21, "  R . . A ."}, {0x16, "  . H S . D"}, {0, "  . . . . ."},
  };
  for (const Case& c : cases) EXPECT_EQ(selection_attribute_text(c.selection), c.text) << int{c.selection};
}

}  // namespace
}  // namespace filewin
