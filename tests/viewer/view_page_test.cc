#include "viewer/view_page.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/viewer/viewer_fixture.h"
#include "ui/screen.h"
#include "viewer/view_lines.h"
#include "support/screen_text.h"

namespace viewer {
namespace {

using testing::ViewerFixture;

class PageTest : public ViewerFixture {
 protected:
  // "L1".."Ln", one a line, the last with or without its line feed.
  static std::string numbered(int n, bool final_feed = true) {
    std::string text;
    for (int k = 1; k <= n; ++k) text += "L" + std::to_string(k) + (k < n || final_feed ? "\n" : "");
    return text;
  }
  static std::string row(int r) {
    std::string text = ::test::row_text(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  void first_page() {
    view_seek(handle(), 0);
    view_show_page();
  }
};

TEST_F(PageTest, PagingLinesAndTheEndsOfAFileWithoutAFinalLineFeed) {
  open_file("T.TXT", numbered(50, false));
  first_page();
  ViewerState& s = viewer_state();
  EXPECT_EQ(row(2), "L1");
  EXPECT_EQ(row(23), "L22");
  EXPECT_EQ(s.view_lines_shown, 22);
  view_next_page();
  EXPECT_EQ(row(2), "L23");
  view_next_line();
  EXPECT_EQ(row(2), "L24");
  EXPECT_EQ(row(23), "L45");
  view_prev_line();
  view_prev_line();
  EXPECT_EQ(row(2), "L22");
  EXPECT_EQ(row(23), "L43");
  view_prev_page();
  EXPECT_EQ(row(2), "L1");
  view_prev_page();  // at the top: nothing moves
  EXPECT_EQ(row(2), "L1");
  EXPECT_EQ(view_tell(), 9 * 3 + 13 * 4);  // the end of the page: after L22
  view_end_of_file();
  EXPECT_EQ(row(23), "L50");  // the last line shows without its line feed
  EXPECT_EQ(row(2), "L29");
  const std::int64_t top = s.view_top;
  view_next_page();  // at the end: nothing happens
  view_next_line();
  EXPECT_EQ(s.view_top, top);
  EXPECT_EQ(row(2), "L29");
  view_top_of_file();
  EXPECT_EQ(row(2), "L1");
  // A short file: the page ends early; previous line from the top does
  // nothing.
  close_file();
  open_file("S.TXT", numbered(5));
  first_page();
  EXPECT_EQ(viewer_state().view_lines_shown, 5);
  EXPECT_EQ(row(7), "");
  view_prev_line();
  EXPECT_EQ(row(2), "L1");
  view_end_of_file();
  EXPECT_EQ(row(2), "L1");
  EXPECT_EQ(row(6), "L5");
}

TEST_F(PageTest, MarkersModesAndShiftingKeepTheLine) {
  std::string text = numbered(60);
  open_file("T.TXT", text);
  first_page();
  ViewerState& s = viewer_state();
  view_next_page();
  view_set_marker(2);
  view_end_of_file();
  view_go_marker(2);
  EXPECT_EQ(row(2), "L23");
  // To hex: the 16-byte line holding the top; back to ASCII: the text line
  // holding that.
  view_next_line();  // top at L24 (offset 9 * 3 + 14 * 4 = 83)
  view_set_mode('H');
  EXPECT_EQ(s.view_top, 80);
  EXPECT_EQ(row(2).substr(0, 6), "000050");
  view_set_mode('A');
  EXPECT_EQ(row(2), "L23");
  view_set_mask(127);
  EXPECT_EQ(view_status_text(), "COL: 1  7bit  ASCII");
  view_shift_right();
  EXPECT_EQ(row(2), "23");
  EXPECT_EQ(view_status_text(), "COL: 2  7bit  ASCII");
  view_shift_left();
  view_shift_left();  // not below the first column
  EXPECT_EQ(view_status_text(), "COL: 1  7bit  ASCII");
  EXPECT_EQ(row(2), "L23");
}

TEST_F(PageTest, AFileThatShrinksWhileViewedEndsWhereItsDataEnds) {
  open_file("T.TXT", numbered(200));
  first_page();
  view_end_of_file();
  EXPECT_EQ(row(23), "L200");
  // Cut to the first 30 lines (9 lines of 3 bytes, 21 of 4).
  ASSERT_EQ(::truncate((root + "/T.TXT").c_str(), 9 * 3 + 21 * 4), 0);
  view_shift_right();
  view_shift_left();
  EXPECT_EQ(row(2), "L9");
  EXPECT_EQ(row(23), "L30");
  view_end_of_file();
  EXPECT_EQ(row(23), "L30");
  // Emptied: nothing of the old page stays.
  ASSERT_EQ(::truncate((root + "/T.TXT").c_str(), 0), 0);
  view_top_of_file();
  view_shift_right();
  view_end_of_file();
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(row(r), "") << r;
}

TEST_F(PageTest, AFileRewrittenWhileViewedShowsOnlyItsNewText) {
  // "WORD NNN" a line, numbered from 1.
  const auto lines = [](const std::string& word, int n) {
    std::string text;
    for (int k = 1; k <= n; ++k) {
      const std::string number = std::to_string(k);
      text += word + " " + std::string(3 - number.size(), '0') + number + "\n";
    }
    return text;
  };
  open_file("LOG.TXT", lines("old", 200));
  first_page();
  view_next_page();
  ASSERT_EQ(row(2), "old 023");

  // Each step rewrites the file in place, then moves: every text row shows
  // a line of the new text (or nothing), and the rows named show these.
  struct Step {
    const char* what;
    std::string content;
    void (*move)();
    std::string word;
    std::vector<std::pair<int, std::string>> rows;
  } steps[] = {
      {"as many bytes, a line down",
       lines("new", 200),
       view_next_line,
       "new",
       {{2, "new 024"}, {23, "new 045"}}},
      // The old top lies in the last lines: the line holding it, then one up.
      {"shorter, a line up",
       lines("cut", 30),
       view_prev_line,
       "cut",
       {{2, "cut 023"}, {9, "cut 030"}, {10, ""}}},
      {"emptied, a page down", "", view_next_page, "none", {{2, ""}}},
      {"filled again, a line down",
       lines("fresh", 100),
       view_next_line,
       "fresh",
       {{2, "fresh 002"}, {23, "fresh 023"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    tmp.write_file("c/LOG.TXT", step.content);
    step.move();
    for (int r = 2; r <= 23; ++r) {
      if (!row(r).empty()) {
        EXPECT_EQ(row(r).rfind(step.word + " ", 0), 0u) << r << ": " << row(r);
      }
    }
    for (const auto& [r, text] : step.rows) EXPECT_EQ(row(r), text) << r;
  }
  // And in hex mode the dump is of the new bytes.
  tmp.write_file("c/LOG.TXT", lines("hexed", 100));
  view_set_mode('H');
  EXPECT_EQ(row(2).substr(0, 6), "000000");
  EXPECT_NE(row(2).find("\xBAhexed 001.hexed "), std::string::npos) << row(2);
}

}  // namespace
}  // namespace viewer
