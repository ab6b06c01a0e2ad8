// The information screen on the cell buffer: where the panel and the logo
// lie, their colours, and the order in which the animation reveals them.
#include "app/info_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/screen.h"
#include "support/program_reset.h"
#include "support/screen_text.h"

namespace {

std::vector<std::vector<ui::Cell>> frames;
void record_frame() {
  const auto& cells = ui::screen().cells;
  frames.emplace_back(cells.begin(), cells.begin() + 25 * ui::kScreenColumns);
}
const ui::ScreenBackend kFrameRecorder{&record_frame, nullptr, nullptr};

std::uint8_t char_in(const std::vector<ui::Cell>& frame, int row, int column) {
  return ui::cell_char(frame[static_cast<std::size_t>(row * ui::kScreenColumns + column)]);
}

class InfoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frames.clear();
    ::test::reset_program_state();
    app::info_screen_state().step_pause_ms = 0;
  }
  void TearDown() override {
    ui::screen_attach_backend(nullptr);
    ui::flush_keys();
    ::test::reset_program_state();
  }
  std::uint8_t role(int r) { return ui::screen().role_attributes[static_cast<std::size_t>(r)]; }
};

TEST_F(InfoScreenTest, PanelAndLogoLieWhereTheyBelongInTheirRoles) {
  ui::put_string_at("old text", 20, 0);
  ui::select_role(ui::kRoleHeading);
  app::draw_information_screen();

  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);
  EXPECT_EQ(::test::row_text(20, 0, 8), "        ");  // cleared first
  EXPECT_EQ(ui::cell_attr(ui::cell_at(20, 0)), role(ui::kRoleNormal));

  // The frame's corners and edges.
  EXPECT_EQ(ui::cell_char(ui::cell_at(0, 25)), 0xC9);
  EXPECT_EQ(ui::cell_char(ui::cell_at(0, 55)), 0xBB);
  EXPECT_EQ(ui::cell_char(ui::cell_at(24, 25)), 0xC8);
  EXPECT_EQ(ui::cell_char(ui::cell_at(24, 55)), 0xBC);
  EXPECT_EQ(ui::cell_char(ui::cell_at(12, 25)), 0xBA);
  EXPECT_EQ(ui::cell_char(ui::cell_at(0, 40)), 0xCD);
  for (int r : {0, 1, 12, 24}) {
    EXPECT_EQ(ui::cell_attr(ui::cell_at(r, 25)), role(ui::kRoleWindow)) << r;
    EXPECT_EQ(ui::cell_attr(ui::cell_at(r, 55)), role(ui::kRoleWindow)) << r;
    EXPECT_EQ(ui::cell_attr(ui::cell_at(r, 24)), role(ui::kRoleNormal)) << r;
    EXPECT_EQ(ui::cell_attr(ui::cell_at(r, 56)), role(ui::kRoleNormal)) << r;
  }
  EXPECT_NE(::test::row_text(1, 26, 29).find("Folimare 286 1.1"), std::string::npos);

  // The logo covers rows 4 to 11, columns 1 to 79, panel included.
  for (int r = 0; r < app::kLogoRows; ++r) {
    EXPECT_EQ(ui::cell_attr(ui::cell_at(4 + r, 1)), role(ui::kRoleHighlighted));
    EXPECT_EQ(ui::cell_attr(ui::cell_at(4 + r, 40)), role(ui::kRoleHighlighted));
    EXPECT_EQ(ui::cell_attr(ui::cell_at(4 + r, 0)), role(ui::kRoleNormal));
  }
  EXPECT_EQ(ui::cell_attr(ui::cell_at(3, 1)), role(ui::kRoleNormal));
  EXPECT_EQ(ui::cell_attr(ui::cell_at(12, 1)), role(ui::kRoleNormal));
}

TEST_F(InfoScreenTest, LogoSpellsTheNameInBlocks) {
  app::draw_information_screen();
  // Each letter row uses full blocks only; the bands frame it.
  for (int r = 5; r <= 10; ++r) {
    for (unsigned char ch : ::test::row_text(r, 1, 79)) EXPECT_TRUE(ch == ' ' || ch == 0xDB) << r;
  }
  EXPECT_EQ(::test::row_text(4, 1, 79), std::string(79, '\xDC'));
  EXPECT_EQ(::test::row_text(11, 1, 79), std::string(79, '\xDF'));
  EXPECT_EQ(::test::row_text(5, 9, 7), std::string(7, '\xDB'));  // the bar of the F
  EXPECT_EQ(::test::row_text(5, 1, 8), std::string(8, ' '));
}

TEST_F(InfoScreenTest, AnimationRevealsFromOppositeSides) {
  ui::screen_attach_backend(&kFrameRecorder);
  app::draw_information_screen();
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(app::kPanelRows + app::kLogoColumns));

  // After the first panel step: even columns have their top row, odd
  // columns their bottom row, and nothing else.
  const auto& first = frames[0];
  EXPECT_EQ(char_in(first, 0, 25), 0xC9);
  EXPECT_EQ(char_in(first, 24, 26), 0xCD);
  EXPECT_EQ(char_in(first, 0, 26), ' ');
  EXPECT_EQ(char_in(first, 24, 25), ' ');
  EXPECT_EQ(char_in(first, 12, 25), ' ');

  // After the first logo step: even logo rows start at the left, odd
  // rows at the right.
  const auto& logo = frames[app::kPanelRows];
  EXPECT_EQ(char_in(logo, 4, 1), 0xDC);
  EXPECT_EQ(char_in(logo, 11, 79), 0xDF);
  EXPECT_EQ(char_in(logo, 4, 79), ' ');
  EXPECT_EQ(char_in(logo, 11, 1), ' ');
}

TEST_F(InfoScreenTest, CommandPutsTheScreenBackAfterAKey) {
  ui::put_string_at("file window", 9, 3);
  auto before = ui::screen().cells;
  int output = ui::screen().output_position;
  ui::push_back_key(ui::kKeyEnter);
  app::show_information_screen();
  EXPECT_EQ(ui::screen().cells, before);
  EXPECT_EQ(ui::screen().output_position, output);
}

}  // namespace

namespace {

// On a screen of 24 rows the panel leaves out the blank row above the
// maker's notice: its frame closes on the last row and nothing is written
// below it; the rows above the left-out one stay where they were.
TEST_F(InfoScreenTest, OnTwentyFourRowsThePanelClosesOnTheLastRow) {
  ui::screen().screen_rows = 24;
  ui::put_string_at("below", 24, 30);
  app::draw_information_screen();
  EXPECT_EQ(ui::cell_char(ui::cell_at(23, 25)), 0xC8);
  EXPECT_EQ(ui::cell_char(ui::cell_at(23, 55)), 0xBC);
  EXPECT_EQ(::test::row_text(24, 30, 5), "below");  // past the screen: untouched
  EXPECT_NE(::test::row_text(21, 26, 29).find("(c) 2026 the Folimare"), std::string::npos);
  EXPECT_NE(::test::row_text(22, 26, 29).find("developers"), std::string::npos);
  EXPECT_NE(::test::row_text(20, 26, 29).find("Alt-Q"), std::string::npos);
  EXPECT_NE(::test::row_text(1, 26, 29).find("Folimare 286 1.1"), std::string::npos);
  EXPECT_EQ(::test::row_text(11, 1, 79), std::string(79, '\xDF'));
}

}  // namespace
