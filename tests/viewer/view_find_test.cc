#include "viewer/view_find.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/viewer/viewer_fixture.h"
#include "ui/interrupts.h"
#include "viewer/view_page.h"
#include "support/screen_text.h"

namespace viewer {
namespace {

using testing::ViewerFixture;

class FindTest : public ViewerFixture {
 protected:
  // Three blocks of dots with words at chosen offsets; "Needle" straddles
  // the first block edge.
  void open_haystack() {
    content = std::string(3 * kViewBlockSize, '.');
    place(100, "needle");
    place(16381, "Needle");
    place(30000, "NEEDLE");
    place(40000, "nee");  // a partial match
    place(3 * kViewBlockSize - 4, "need");
    open_file("HAY.TXT", content);
  }
  void place(std::size_t at, const std::string& word) { content.replace(at, word.size(), word); }
  std::string content;
};

TEST_F(FindTest, SearchesForwardsAndBackwardsWithAndWithoutCase) {
  open_haystack();
  struct Case {
    std::string text;
    std::int64_t from;
    bool forward, case_match;
    std::int64_t found;
  } cases[] = {
      {"needle", 0, true, false, 100},
      {"needle", 100, true, false, 100},
      {"needle", 101, true, false, 16381},  // across the block edge
      {"needle", 16382, true, false, 30000},
      {"needle", 30001, true, false, -1},
      {"needle", 101, true, true, -1},
      {"Needle", 0, true, true, 16381},
      {"NEEDLE", 0, true, true, 30000},
      {"nEEdLe", 0, true, false, 100},
      {"needle", 49152, false, false, 30000},
      {"needle", 30000, false, false, 16381},
      {"needle", 16381, false, false, 100},
      {"needle", 100, false, false, -1},
      {"needle", 49152, false, true, 100},
      {"ne", 101, false, false, 100},
      {"need", 49152, false, true, 49148},  // at the very end
      {"needle", 49000, true, false, -1},   // longer than what is left
      {"eedle", 0, true, false, 101},
      {"l", 16384, true, true, 16385},
      {"x", 0, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.from) + (c.forward ? " fwd" : " back") +
                 (c.case_match ? " case" : ""));
    view_seek(handle(), c.from);
    EXPECT_EQ(view_search(c.text, c.forward, c.case_match), c.found);
  }
}

// The find agrees with a plain byte-by-byte search on a text of few
// characters (letters in both cases, and bytes 20h apart that are no
// letters), for strings and start offsets around the block edges, both
// directions, both case modes, the cache in expanded and in DOS memory.
TEST_F(FindTest, FindsWhatAPlainSearchFindsAcrossBlockEdges) {
  const std::string alphabet = "aAbB@`[{_\n";
  std::uint64_t seed = 12345;
  auto next = [&seed](std::size_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>((seed >> 33) % n);
  };
  std::string hay(3 * kViewBlockSize + 5000, ' ');
  for (char& c : hay) c = alphabet[next(alphabet.size())];
  auto folded = [](char c, bool case_match) {
    return !case_match && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  };
  auto match_at = [&](const std::string& text, std::size_t at, bool case_match) {
    if (at + text.size() > hay.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
      if (folded(hay[at + k], case_match) != folded(text[k], case_match)) return false;
    return true;
  };
  auto plain = [&](const std::string& text, std::int64_t from, bool forward, bool case_match) {
    if (forward) {
      for (std::size_t s = static_cast<std::size_t>(from); s < hay.size(); ++s)
        if (match_at(text, s, case_match)) return static_cast<std::int64_t>(s);
    } else {
      for (std::int64_t s = from - 1; s >= 0; --s)
        if (match_at(text, static_cast<std::size_t>(s), case_match)) return s;
    }
    return std::int64_t{-1};
  };
  // Places near each block edge, and some anywhere.
  std::vector<std::size_t> places;
  for (std::size_t edge = kViewBlockSize; edge < hay.size(); edge += kViewBlockSize)
    for (std::size_t d = 0; d < 12; ++d) places.push_back(edge - 6 + d);
  for (int k = 0; k < 12; ++k) places.push_back(next(hay.size()));
  places.push_back(0);
  places.push_back(hay.size() - 3);

  for (const int ems : {1, 0}) {
    app::settings().use_ems = static_cast<std::uint8_t>(ems);
    open_file("FEW.TXT", hay);
    int checked = 0;
    for (std::size_t length = 1; length <= 7; ++length) {
      for (std::size_t at : places) {
        std::string text = hay.substr(std::min(at, hay.size() - length), length);
        // Now and then a string that mixes the case of what is there.
        if (next(3) == 0)
          for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        const auto from = static_cast<std::int64_t>(places[next(places.size())]);
        for (const bool forward : {true, false}) {
          for (const bool case_match : {false, true}) {
            SCOPED_TRACE("'" + text + "' from " + std::to_string(from) + (forward ? " fwd" : " back") +
                         (case_match ? " case" : "") + (ems ? " ems" : " dos"));
            view_seek(handle(), from);
            ASSERT_EQ(view_search(text, forward, case_match), plain(text, from, forward, case_match));
            ++checked;
          }
        }
      }
    }
    EXPECT_GT(checked, 1000);
    close_file();
  }
}

TEST_F(FindTest, FindStepsThroughMatchesAndCentresTheMatchLine) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += (k % 10 == 3 ? "a word here\n" : "plain line\n");
  open_file("W.TXT", text);
  ViewerState& s = viewer_state();
  view_seek(handle(), 0);
  view_show_page();
  s.view_find_string = "WORD";
  app::settings().find_case_match = 0;
  std::vector<std::int64_t> lines;
  for (int k = 0; k < 4; ++k) {
    view_find(true);
    lines.push_back(s.view_found_line);
    EXPECT_EQ(s.view_last_find, s.view_found_line + 2);
    // The match line is drawn near the middle (as near as the top allows),
    // highlighted.
    const int row = kFirstTextRow + std::min(3 + 10 * k, text_rows() / 2);
    EXPECT_EQ(::test::row_text(row, 0, 11), "a word here");
    EXPECT_EQ(ui::cell_attr(ui::cell_at(row, 0)), ui::screen().role_attributes[ui::kRoleHighlighted]);
  }
  EXPECT_EQ(lines, (std::vector<std::int64_t>{33, 144, 255, 366}));
  view_find(false);
  EXPECT_EQ(s.view_found_line, 255);
  // With Require Case Match on, the capitals are not found.
  app::settings().find_case_match = 1;
  ui::test::feed({"\x1b"});
  view_find(true);
  EXPECT_TRUE(box_showed("Not found: WORD"));
  EXPECT_EQ(s.view_last_find, -1);
  EXPECT_EQ(s.view_found_line, -1);
}

// A break during a long search asks whether to stop it: Y leaves the page
// and the last match as they were, N searches on to the end.
TEST_F(FindTest, ABreakStopsALongSearchWhenTheUserSaysSo) {
  std::string text;
  for (int k = 0; k < 20000; ++k) text += "plain line of text\n";  // 24 blocks
  text += "the needle\n";
  open_file("LONG.TXT", text);
  ViewerState& s = viewer_state();
  view_seek(handle(), 0);
  view_show_page();
  s.view_find_string = "needle";
  const std::string first_row = ::test::row_text(kFirstTextRow, 0, 18);

  ui::break_handler();
  ui::test::feed({"y"});
  view_find(true);
  EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
  EXPECT_FALSE(box_showed("Not found: needle"));
  EXPECT_EQ(s.view_top, 0);
  EXPECT_EQ(s.view_last_find, -1);
  EXPECT_EQ(::test::row_text(kFirstTextRow, 0, 18), first_row);

  ui::break_handler();
  ui::test::feed({"n"});
  view_find(true);
  EXPECT_EQ(s.view_last_find, static_cast<std::int64_t>(text.size()) - 7);

  // A file where every byte is a candidate is stopped as well.
  open_file("DENSE.TXT", std::string(20 * kViewBlockSize, 'n') + "needle");
  view_seek(handle(), 0);
  view_show_page();
  s.view_last_find = -1;
  ui::break_handler();
  ui::test::feed({"y"});
  view_find(true);
  EXPECT_EQ(s.view_top, 0);
  EXPECT_EQ(s.view_last_find, -1);
}

TEST_F(FindTest, WithoutAStringFindOnlySaysSo) {
  open_file("W.TXT", "some text\n");
  view_seek(handle(), 0);
  view_show_page();
  ui::test::feed({"\x1b"});
  view_find(true);
  EXPECT_TRUE(box_showed("No find string has been selected"));
  EXPECT_EQ(viewer_state().view_top, 0);
}

TEST_F(FindTest, ThePromptKeepsTheStringAndF5SearchesAtOnce) {
  open_file("W.TXT", "alpha\nbeta\ngamma\n");
  view_seek(handle(), 0);
  view_show_page();
  ViewerState& s = viewer_state();
  ui::test::feed({"beta\r"});
  view_find_prompt();
  EXPECT_EQ(s.view_find_string, "beta");
  EXPECT_EQ(s.view_last_find, -1);  // Enter only stores it
  ui::test::feed({"\x1b"});
  view_find_prompt();
  EXPECT_EQ(s.view_find_string, "beta");
  s.view_find_string.clear();
  ui::test::feed({"gam" + ui::test::kF5});
  view_find_prompt();
  EXPECT_EQ(s.view_find_string, "gam");
  EXPECT_EQ(s.view_last_find, 11);
}

}  // namespace
}  // namespace viewer
