// build/fm's file windows and menus through a terminal: tagging with the
// mouse, opening, switching and closing windows, shortcuts, pull-downs by
// mouse and by letter, and the ways out with their exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

// Drive C: over the working directory holding the named files (sizes
// 1, 2, 3... bytes in that order).
e2e::LaunchOptions files_options(std::vector<std::string> files) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [files](const std::string& root) {
    std::string text;
    for (const std::string& name : files) {
      text += "x";
      std::ofstream(root + "/work/" + name) << text;
    }
  };
  return options;
}

struct Place {
  int row = -1;
  int column = -1;
};

Place place_of(const Terminal& t, const std::string& name, int first_row = e2e::kFirstEntryRow) {
  Place p;
  e2e::find_entry(t, name, p.row, p.column, first_row);
  return p;
}

// Whether the entry is drawn in TAGGED FILE NAME TEXT rather than in the
// colours of `plain`, an untagged entry that is not the cursor entry.
bool drawn_tagged(const Terminal& t, const std::string& name, const std::string& plain) {
  Place a = place_of(t, name), b = place_of(t, plain);
  if (a.row < 0 || b.row < 0) return false;
  // The last letter: the mouse cell sits on the first, where clicks land.
  int last = static_cast<int>(name.size()) - 1;
  int plain_last = static_cast<int>(plain.size()) - 1;
  e2e::CellInfo x = t.cell(a.row, a.column + last), y = t.cell(b.row, b.column + plain_last);
  return x.foreground != y.foreground || x.background != y.background;
}

const std::vector<std::string> kSix = {"F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F5.TXT", "F6.TXT"};

TEST(WindowsMenusE2E, LeftClickSelectsBothButtonsTagAndRightDragUntags) {
  Terminal t(files_options(kSix));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_GT(t.mouse_mode(), 0) << "mouse reporting is off";
  ASSERT_TRUE(e2e::cursor_on(t, "F1.TXT")) << t.screen_text();
  Place f1 = place_of(t, "F1.TXT"), f2 = place_of(t, "F2.TXT"), f3 = place_of(t, "F3.TXT"),
        f4 = place_of(t, "F4.TXT");
  ASSERT_GE(f4.row, 0) << t.screen_text();

  // A left click moves the cursor and tags nothing.
  t.send(keys::left_click(f3.row, f3.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "F3.TXT"); })) << t.screen_text();
  EXPECT_FALSE(e2e::cursor_on(t, "F1.TXT"));
  EXPECT_TRUE(e2e::tagged_count(t, 0)) << t.row(e2e::kTaggedRow);
  ASSERT_TRUE(e2e::wait_click_interval(t, f3.row, f3.column)) << t.screen_text();

  // Both buttons on F1, held while the mouse moves to F4: F1 to F4 tagged.
  t.send(keys::mouse_press(keys::kMouseLeft, f1.row, f1.column));
  t.send(keys::mouse_press(keys::kMouseRight, f1.row, f1.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 1); })) << t.screen_text();
  t.send(keys::mouse_press(keys::kMouseMotion, f2.row, f2.column));
  t.send(keys::mouse_press(keys::kMouseMotion, f4.row, f4.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 4); })) << t.screen_text();
  t.send(keys::mouse_release(keys::kMouseRight, f4.row, f4.column));
  t.send(keys::mouse_release(keys::kMouseLeft, f4.row, f4.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "F4.TXT"); })) << t.screen_text();
  for (const char* name : {"F1.TXT", "F2.TXT", "F3.TXT"})
    EXPECT_TRUE(drawn_tagged(t, name, "F6.TXT")) << name << "\n" << t.screen_text();
  EXPECT_FALSE(drawn_tagged(t, "F5.TXT", "F6.TXT"));

  // The right button held from F2 to F3 untags those two only.
  t.send(keys::mouse_press(keys::kMouseRight, f2.row, f2.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 3); })) << t.screen_text();
  t.send(keys::mouse_press(keys::kMouseMotion + keys::kMouseRight, f3.row, f3.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 2); })) << t.screen_text();
  t.send(keys::mouse_release(keys::kMouseRight, f3.row, f3.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "F3.TXT"); })) << t.screen_text();
  EXPECT_TRUE(drawn_tagged(t, "F1.TXT", "F6.TXT")) << t.screen_text();
  EXPECT_FALSE(drawn_tagged(t, "F2.TXT", "F6.TXT")) << t.screen_text();
  EXPECT_TRUE(e2e::tagged_count(t, 2));

  // Moving with no button held after the release changes no tag; F5 goes
  // on to the next tagged entry, F4.
  t.send(keys::mouse_press(keys::kMouseMotion + 3, f1.row, f1.column));
  t.send(keys::kF5);
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "F4.TXT"); })) << t.screen_text();
  EXPECT_TRUE(e2e::tagged_count(t, 2));
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

// The rows of the window title lines ("╞╡ C:\ ╞═..."), top to bottom.
std::vector<int> title_rows(const Terminal& t) {
  std::vector<int> rows;
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r)
    if (t.row(r).rfind("\u255e\u2561 C:\\ \u255e", 0) == 0) rows.push_back(r);
  return rows;
}

// The window (index into title_rows) whose rows hold the cursor entry.
int current_window(const Terminal& t) {
  std::vector<int> titles = title_rows(t);
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r) {
    for (int c = 1; c < t.columns() - 1; ++c) {
      if (t.cell(r, c).background != e2e::kCursorBackground || t.cell(r, c).text == " ") continue;
      int window = -1;
      for (std::size_t k = 0; k < titles.size(); ++k)
        if (r > titles[k]) window = static_cast<int>(k);
      return window;
    }
  }
  return -2;
}

TEST(WindowsMenusE2E, OpenSwitchByKeysAndMouseCloseAndExpand) {
  Terminal t(files_options({"A.TXT", "B.TXT", "C.TXT"}));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(title_rows(t).empty()) << t.screen_text();

  // Windows pull-down by its letter, Open by its letter: the new window
  // below shows the same directory and is current.
  t.send("w");
  ASSERT_TRUE(t.wait_for_text("Open     F7")) << t.screen_text();
  EXPECT_NE(t.screen_text().find("Prev     F10"), std::string::npos);
  t.send("o");
  ASSERT_TRUE(t.wait_for([&] { return title_rows(t).size() == 2 && e2e::ready(t); }))
      << t.screen_text();
  EXPECT_EQ(title_rows(t), (std::vector<int>{7, 16})) << t.screen_text();
  EXPECT_EQ(current_window(t), 1) << t.screen_text();

  // Each window has its own entries: a tag in the lower one only.
  t.send(keys::kF2);
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 1); })) << t.screen_text();
  t.send(keys::kF9);  // Next wraps round to the top window
  ASSERT_TRUE(t.wait_for([&] { return current_window(t) == 0; })) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 0); })) << t.screen_text();
  t.send(keys::kF10);  // Prev: back to the lower one
  ASSERT_TRUE(t.wait_for([&] { return current_window(t) == 1; })) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 1); })) << t.screen_text();

  // A click on an entry of the upper window makes it current there.
  Place c = place_of(t, "C.TXT");
  ASSERT_LT(c.row, 16) << t.screen_text();
  t.send(keys::left_click(c.row, c.column));
  ASSERT_TRUE(t.wait_for([&] { return current_window(t) == 0 && e2e::cursor_on(t, "C.TXT"); }))
      << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 0); })) << t.screen_text();

  // F7 up to six windows, then the refusal.
  for (int n = 3; n <= 6; ++n) {
    t.send(keys::kF7);
    ASSERT_TRUE(t.wait_for([&] { return title_rows(t).size() == static_cast<std::size_t>(n); }))
        << n << "\n" << t.screen_text();
  }
  t.send(keys::kF7);
  ASSERT_TRUE(t.wait_for_text("No more windows can be opened!")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  EXPECT_EQ(title_rows(t).size(), 6u);

  // Expand keeps the current window alone: the last opened, a copy of
  // the upper one with its cursor on C.TXT.
  t.send("w");
  ASSERT_TRUE(t.wait_for_text("Expand")) << t.screen_text();
  t.send("e");
  ASSERT_TRUE(t.wait_for([&] { return title_rows(t).empty() && e2e::ready(t); }))
      << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "C.TXT"); })) << t.screen_text();
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

TEST(WindowsMenusE2E, ClosingTheTopWindowMakesTheOneBelowCurrent) {
  Terminal t(files_options({"A.TXT", "B.TXT"}));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::kF8);  // a single window: nothing happens
  t.send(keys::kF7);
  ASSERT_TRUE(t.wait_for([&] { return title_rows(t).size() == 2; })) << t.screen_text();
  t.send(keys::kF2);  // tag A.TXT in the lower window
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 1); })) << t.screen_text();
  t.send(keys::kF9);
  ASSERT_TRUE(t.wait_for([&] { return current_window(t) == 0; })) << t.screen_text();

  t.send("w");
  ASSERT_TRUE(t.wait_for_text("Close    F8")) << t.screen_text();
  t.send("c");
  ASSERT_TRUE(t.wait_for([&] { return title_rows(t).empty() && e2e::ready(t); }))
      << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 1); })) << t.screen_text();
  EXPECT_TRUE(e2e::cursor_on(t, "B.TXT")) << t.screen_text();
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

// Every window drawn again at once (the terminal resized) shows its own
// entries, the current one too, though the windows drawn before it have
// had their pages mapped in the meantime.
TEST(WindowsMenusE2E, AFullRedrawShowsEachWindowsOwnEntries) {
  e2e::LaunchOptions options = files_options({"A.TXT", "B.TXT"});
  const auto files = options.prepare;
  options.prepare = [files](const std::string& root) {
    files(root);
    std::filesystem::create_directory(root + "/work/SUB");
    std::ofstream(root + "/work/SUB/ZED.TXT") << "z";
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::kF7);
  ASSERT_TRUE(t.wait_for([&] { return title_rows(t).size() == 2 && e2e::ready(t); }))
      << t.screen_text();
  const int lower = title_rows(t)[1];
  Place sub = place_of(t, "SUB\\", lower + 1);
  ASSERT_GT(sub.row, lower) << t.screen_text();
  t.send(keys::left_click(sub.row, sub.column));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "SUB\\", lower + 1); })) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return place_of(t, "ZED.TXT", lower + 1).row > lower; }))
      << t.screen_text();

  // The lower window's title row, whatever directory it shows.
  const auto lower_title = [&t] {
    int found = -1;
    for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r)
      if (t.row(r).rfind("\u255e\u2561 C:\\", 0) == 0) found = r;
    return found;
  };
  t.resize(24, 80);
  ASSERT_TRUE(t.wait_for([&] { return t.rows() == 24 && e2e::ready(t); })) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] {
    const int title = lower_title();
    return title > e2e::kFirstEntryRow && place_of(t, "ZED.TXT", title + 1).row > title;
  })) << t.screen_text();
  const int lower_now = lower_title();
  EXPECT_LT(place_of(t, "A.TXT").row, lower_now) << t.screen_text();
  EXPECT_LT(place_of(t, "A.TXT", lower_now + 1).row, 0) << t.screen_text();
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

// The names in the order the window shows them, column by column.
std::string order_of(const Terminal& t, const std::vector<std::string>& names) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& name : names) {
    Place p = place_of(t, name);
    if (p.row < 0) return "(" + name + " missing)";
    found.emplace_back(p.column * 100 + p.row, name);
  }
  std::sort(found.begin(), found.end());
  std::string out;
  for (const auto& [key, name] : found) out += name + " ";
  return out;
}

// Clicks the bar entry, then the pull-down entry with that label.
void choose_by_mouse(Terminal& t, const std::string& bar_label, const std::string& entry) {
  std::size_t at = t.row(0).find(bar_label);
  ASSERT_NE(at, std::string::npos) << t.row(0);
  int column = e2e::column_of(t.row(0), at);
  t.send(keys::left_click(0, column));
  ASSERT_TRUE(t.wait_for_text(entry)) << t.screen_text();
  Place p;
  ASSERT_TRUE(t.wait_for([&] {
    p = place_of(t, entry, 1);
    return p.row > 0;
  })) << t.screen_text();
  t.send(keys::left_click(p.row, p.column + 1));
}

TEST(WindowsMenusE2E, SortPullDownByMouseAndByLettersReordersAndMarks) {
  // Names A B C; extensions C B A; sizes C A B.
  e2e::LaunchOptions options = files_options({"C.AAA", "A.ZZZ", "B.MMM"});
  const std::vector<std::string> names = {"A.ZZZ", "B.MMM", "C.AAA"};
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  EXPECT_EQ(order_of(t, names), "A.ZZZ B.MMM C.AAA ") << t.screen_text();

  choose_by_mouse(t, "Sort", "by Ext");
  ASSERT_TRUE(t.wait_for([&] { return order_of(t, names) == "C.AAA B.MMM A.ZZZ " && e2e::ready(t); }))
      << t.screen_text();

  t.send("s");
  ASSERT_TRUE(t.wait_for_text("\u221a by Ext")) << t.screen_text();
  t.send("s");  // by Size
  ASSERT_TRUE(t.wait_for([&] { return order_of(t, names) == "C.AAA A.ZZZ B.MMM " && e2e::ready(t); }))
      << t.screen_text();
  t.send("s");
  ASSERT_TRUE(t.wait_for_text("\u221a by Size")) << t.screen_text();
  t.send("c");  // Descending
  ASSERT_TRUE(t.wait_for([&] { return order_of(t, names) == "B.MMM A.ZZZ C.AAA " && e2e::ready(t); }))
      << t.screen_text();
  t.send("s");
  ASSERT_TRUE(t.wait_for_text("\u221a Descending")) << t.screen_text();
  EXPECT_NE(t.screen_text().find("  Ascending"), std::string::npos) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("\u221a by Ext"), std::string::npos) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

TEST(WindowsMenusE2E, AltShortcutRunsItsItemAndAnUnknownAltKeyOnlyBeeps) {
  Terminal t(files_options({"A.ZZZ", "B.MMM"}));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  std::string before = t.screen_text();
  std::size_t bells = std::count(t.output().begin(), t.output().end(), '\a');
  t.send(keys::alt('j'));  // no menu item carries Alt-J
  ASSERT_TRUE(t.wait_for([&] {
    return static_cast<std::size_t>(std::count(t.output().begin(), t.output().end(), '\a')) > bells;
  })) << "no beep";
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }));
  EXPECT_EQ(t.screen_text(), before);

  t.send(keys::alt('i'));  // Extra File Info: one entry a row with its size
  ASSERT_TRUE(t.wait_for([&] {
    return t.row(7).find("NAME") != std::string::npos && t.row(7).find("USED") != std::string::npos;
  })) << t.screen_text();
  EXPECT_NE(t.row(8).find("A.ZZZ                 1"), std::string::npos) << t.screen_text();
  EXPECT_NE(t.row(9).find("B.MMM                 2"), std::string::npos) << t.screen_text();
  t.send(keys::alt('q'));
  e2e::expect_clean_exit(t);
}

// Quit from the bar by mouse: the first question, and the second one
// when the window is no longer in the start directory.
TEST(WindowsMenusE2E, QuitFromTheBarAsksBothQuestionsAndExitsWithZero) {
  e2e::LaunchOptions options = files_options({"A.TXT"});
  auto files = options.prepare;
  options.prepare = [files](const std::string& root) {
    files(root);
    std::filesystem::create_directories(root + "/work/SUB");
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::kEnd);
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "SUB\\"); })) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for_text("C:\\SUB ")) << t.screen_text();

  const int quit_column = e2e::column_of(t.row(0), t.row(0).find("Quit"));
  t.send(keys::left_click(0, quit_column));
  ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
  t.send("n");
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Quit FOLIMARE") == std::string::npos; }))
      << t.screen_text();
  ASSERT_TRUE(e2e::ready(t)) << t.screen_text();
  ASSERT_TRUE(e2e::wait_click_interval(t, 0, quit_column)) << t.screen_text();

  t.send(keys::left_click(0, quit_column));
  ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
  t.send("Y");
  ASSERT_TRUE(t.wait_for_text("Exit to current directory, or Return to original? (e/R): "))
      << t.screen_text();
  t.send("e");
  e2e::expect_clean_exit(t);
}

}  // namespace
