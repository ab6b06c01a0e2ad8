/*
 * Checks the fixed frame around the file windows, the values filled into it, and the helpers that
 * fit numbers and paths into limited space. Most tests draw on the fixture's clean screen and
 * compare whole rows, so a junction that is one column off shows up. draw_frame lays down lines
 * and labels, and draw_frame_values then writes into the gaps between them, which is why the tests
 * call them in that order. The number and path tests only compare returned strings and need no
 * window.
 */
#include "filewin/display_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "filewin/display_fixture.h"
#include "filewin/number_text.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

using testing::DisplayTest;

std::string repeat(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

// A value that fits is printed in full, even with no column to spare. Otherwise it is divided by
// 1024, with the remainder dropped, until the digits and the unit letter fit: 10000000000 needs 11
// columns and becomes 9765625K. If even the largest unit is too wide, the field is filled with
// asterisks, as 15E is in two columns.
TEST(DisplayNumberTest, FiguresTooWideForTheFieldScaleByThousandTwentyFour) {
  const struct {
    std::uint64_t value;
    int width;
    const char* text;
  } cases[] = {
      {0, 5, "    0"},
      {65535, 5, "65535"},
      {9999999999ULL, 10, "9999999999"},
      {10000000000ULL, 10, "  9765625K"},
      {20ULL << 40, 10, " 20971520M"},  // 20 TB: K would still be too wide
      {123456789012345ULL, 10, "117737568M"},
      {UINT64_MAX, 10, " 16777215T"},
      {UINT64_MAX, 3, "15E"},
      {UINT64_MAX, 2, "**"},
      {1048576, 6, " 1024K"},
  };
  for (const auto& c : cases) {
    const std::string text = scaled_number(c.value, c.width);
    EXPECT_EQ(text, c.text) << c.value << " in " << c.width;
    // Callers place the text at fixed columns, so short numbers are padded on the left to the
    // exact width.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(c.width));
  }
}

// The vertical lines must meet from row to row: the one at column 12 ends in the junction on row
// 3, and those at columns 19 and 61 run from row 3 down to row 6.
TEST_F(DisplayTest, FrameLinesAndStatusLine) {
  draw_frame();
  EXPECT_EQ(::test::row_text(1),
            "\xd5\xb5 Volume \xc6\xcd\xd1\xb5 Path \xc6" + repeat('\xcd', 58) + "\xb8");
  EXPECT_EQ(::test::row_text(2), "\xb3" + repeat(' ', 11) + "\xb3" + repeat(' ', 66) + "\xb3");
  EXPECT_EQ(::test::row_text(3), "\xc3" + repeat('\xc4', 11) + "\xc1" + repeat('\xc4', 6) +
                                     "\xc2\xb4 Files \xc3" + repeat('\xc4', 32) +
                                     "\xc2\xb4 Selection \xc3" + repeat('\xc4', 4) + "\xb4");
  EXPECT_EQ(::test::row_text(4),
            "\xb3            TOTAL \xb3 SELECTED:       FILES             BYTES "
            "\xb3 MSK:" +
                repeat(' ', 12) + "\xb3");
  EXPECT_EQ(::test::row_text(5).substr(0, 20), "\xb3            FREE  \xb3");
  EXPECT_EQ(::test::row_text(6), "\xc6" + repeat('\xcd', 18) + "\xcf" + repeat('\xcd', 41) +
                                     "\xcf" + repeat('\xcd', 17) + "\xb5");
  EXPECT_EQ(::test::row_text(24).substr(0, 2), "\xd4\xb5");
  EXPECT_EQ(::test::row_text(24).substr(78), "\xc6\xbe");
  EXPECT_EQ(attr_at(1, 0), role_attr(ui::kRoleBackground));
  EXPECT_EQ(attr_at(6, 40), role_attr(ui::kRoleBackground));
  EXPECT_EQ(attr_at(10, 40), role_attr(ui::kRoleNormal));  // cleared in NORMAL TEXT
  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);
}

// Each field is read with its padding, which proves that it is filled to its full width and leaves
// nothing of an older, longer value.
TEST_F(DisplayTest, FrameValuesShowDriveWindowMaskAndSelection) {
  FileWindow& w = use_entries(3);
  DriveInfo drive;
  std::strcpy(drive.volume_label, "DATA DISK");
  // In K this is 21474836480, eleven digits before the unit, so the field shows it in M.
  drive.total_bytes = 20ULL << 40;  // too wide for ten columns
  drive.free_bytes = 1234567;
  w.drive = &drive;
  w.selected_files = 3;
  w.selected_bytes = 4096;
  w.tagged_files = 1;
  w.tagged_bytes = 12;
  // Polarity 0 puts a ~ before the mask; polarity 1, used further down, leaves a space there.
  w.mask_polarity = 0;
  std::strcpy(w.mask, "*.TXT");
  w.selection_attributes = kSelectNormal | dos::kAttrArchive | dos::kAttrDirectory;
  draw_frame();
  draw_frame_values();

  EXPECT_EQ(::test::row_text(2, 1, 11), "DATA DISK  ");
  EXPECT_EQ(::test::row_text(2, 14, 65), "C:\\WORK" + repeat(' ', 58));
  EXPECT_EQ(::test::row_text(4, 2, 10), " 20971520M");
  EXPECT_EQ(::test::row_text(5, 2, 10), "   1234567");
  EXPECT_EQ(::test::row_text(4, 31, 5), "    3");
  EXPECT_EQ(::test::row_text(4, 44, 10), "      4096");
  EXPECT_EQ(::test::row_text(5, 31, 5), "    1");
  EXPECT_EQ(::test::row_text(5, 44, 10), "        12");
  EXPECT_EQ(::test::row_text(4, 68, 12), "~*.TXT     \xb3");
  // Each selection letter has its own place, and a dot marks one that is not selected. A missing
  // Normal bit shows as a space instead.
  EXPECT_EQ(::test::row_text(5, 68, 12), "N . . . A D\xb3");

  // Polarity 1, no Normal bit, read-only and hidden only; the frame's
  // right border stays where it is.
  w.mask_polarity = 1;
  w.selection_attributes = dos::kAttrReadOnly | dos::kAttrHidden;
  // Called again without a new frame, so the values must erase their predecessors: the ~, the N,
  // the A and the D all have to disappear.
  draw_frame_values();
  EXPECT_EQ(::test::row_text(4, 68, 12), " *.TXT     \xb3");
  EXPECT_EQ(::test::row_text(5, 68, 12), "  R H . . .\xb3");
}

TEST_F(DisplayTest, MultiDirectoryFrameLeavesThePathField) {
  FileWindow& w = use_entries(2);
  w.multi_directory_mode = MultiDirectoryMode::kAllDirs;
  draw_frame();
  // Written after draw_frame, which would clear it, and before draw_frame_values, which must not
  // touch the path here. In this mode the field shows the directory of the cursor entry and is
  // filled when the window is drawn.
  ui::put_string_at("C:\\KEEP", kPathRow, kPathColumn);
  draw_frame_values();
  EXPECT_EQ(::test::row_text(2, 14, 7), "C:\\KEEP");
  EXPECT_EQ(::test::row_text(2, 1, 11), repeat(' ', 11));  // no drive: no label
}

TEST_F(DisplayTest, ExtraInfoHeadingOnlyOnAReadyScreen) {
  ui::clear_screen();
  app::app().screen_ready = false;
  // While the screen is not ready the call must draw nothing at all, not even the borders.
  draw_extra_info_heading();
  EXPECT_EQ(::test::row_text(kHeadingRow), repeat(' ', 80));

  app::app().screen_ready = true;
  draw_extra_info_heading();
  EXPECT_EQ(
      ::test::row_text(kHeadingRow),
      "\xb3      NAME           USED  ALLOCATED     DATE         TIME      R H S A DIR   \xb3");
  EXPECT_EQ(attr_at(kHeadingRow, 0), role_attr(ui::kRoleBackground));
  EXPECT_EQ(attr_at(kHeadingRow, 10), role_attr(ui::kRoleHeading));
}

TEST(DisplayTitleTest, LongPathsAreShortenedFromABackslash) {
  const std::string sixty = "C:\\PROJECTS\\CLIENTS\\ACME\\REPORTS\\2024\\QUARTER3\\DRAFTS\\FINAL1";
  // The expected result depends on this length, hence the check below. The last 43 characters
  // start at index 60 - 43 = 17, and the next backslash is at 19, so the tail starts with \\ACME.
  ASSERT_EQ(sixty.size(), 60u);
  // 58 characters, with no backslash among the last 43. There is no better place to cut, so all 43
  // are kept after the dots.
  const std::string no_slash = "C:\\" + std::string(55, 'X');
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"C:\\", "C:\\"},
      {std::string(50, 'A'), std::string(50, 'A')},
      // The last 43 characters start inside "CLIENTS"; the tail runs from
      // the next backslash.
      {sixty, "C:\\...\\ACME\\REPORTS\\2024\\QUARTER3\\DRAFTS\\FINAL1"},
      {no_slash, "C:\\..." + std::string(43, 'X')},
  };
  for (const auto& c : cases) EXPECT_EQ(title_path_text(c.path), c.shown) << c.path;
}

// The line style changes the characters at both ends, while the rest of the row is filled up to
// column 79.
TEST_F(DisplayTest, TitleLineAndSideBorders) {
  draw_title_line(12, "C:\\DOS", kLineStyleTitle);
  EXPECT_EQ(::test::row_text(12), "\xc6\xb5 C:\\DOS \xc6" + repeat('\xcd', 68) + "\xb5");
  EXPECT_EQ(attr_at(12, 5), role_attr(ui::kRoleBackground));

  draw_title_line(13, "C:\\", kLineStyleDouble);
  EXPECT_EQ(::test::row_text(13, 0, 1), "\xc9");
  EXPECT_EQ(::test::row_text(13, 79, 1), "\xbb");

  draw_side_borders(14);
  EXPECT_EQ(::test::row_text(14, 0, 1), "\xb3");
  EXPECT_EQ(::test::row_text(14, 79, 1), "\xb3");
  // Drawing the borders leaves the write position just inside the left one, where the text of the
  // row begins.
  EXPECT_EQ(ui::position_row(), 14);
  EXPECT_EQ(ui::position_column(), 1);
}

}  // namespace
}  // namespace filewin
