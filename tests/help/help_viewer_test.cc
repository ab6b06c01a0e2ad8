// The help viewer on hand-made help files: the topic screen and its bar,
// the history behind Prev, highlighting, the one-screen limit, what is
// given back on leaving, F1 from the key reader, and damaged files.
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu_tree.h"
#include "app/modes.h"
#include "tests/help/help_fixture.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/prompts.h"

namespace help::test {
namespace {

using ui::test::feed;
using ui::test::Snapshot;

constexpr std::uint32_t kStep = 1024;
const std::string kEsc = "\x1b";
const std::string kF1 = "\x1bOP";

std::string title_of(int k) { return " Topic " + std::to_string(k); }

// Topics 0 to 12 at multiples of 1024, each leading to the next with
// "Next" and back to the top with "Home"; topic 12 leads nowhere.
std::string chain_file() {
  std::string bytes;
  for (int k = 0; k <= 12; ++k) {
    std::vector<Ref> refs;
    if (k < 12) refs.push_back({static_cast<std::uint32_t>(k + 1) * kStep, "Next x"});
    refs.push_back({0, "Home x"});
    place(bytes, static_cast<std::uint32_t>(k) * kStep,
          topic_record("#t" + std::to_string(k) + title_of(k), refs, {"text of " + std::to_string(k)}));
  }
  return bytes;
}

std::string bar_text(const Snapshot& shot) {
  std::string row = shot.row(0);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(HelpViewerTest, HistoryKeepsTenStepsAndThePrevEntryIsMissingOnTop) {
  write_help(chain_file());
  // Twelve steps from the top, then Prev eleven times and once more.
  std::vector<std::string> keys(12, "n");
  keys.insert(keys.end(), 11, "p");
  keys.push_back("P");
  keys.push_back(kEsc);
  for (const std::string& k : keys) feed({k});
  open_help();

  std::vector<std::string> expected{title_of(0)};
  for (int k = 1; k <= 12; ++k) expected.push_back(title_of(k));
  // Steps 10 and 11 found the history full and were not recorded.
  for (int k = 9; k >= 0; --k) expected.push_back(title_of(k));
  expected.push_back("");  // closed
  EXPECT_EQ(viewer_log().titles, expected);

  ASSERT_EQ(shots().size(), keys.size());
  EXPECT_EQ(bar_text(shots()[0]), " Next  Home  Quit");       // the top: no Prev
  EXPECT_EQ(bar_text(shots()[1]), " Next  Home  Prev  Quit");  // topic 1
  EXPECT_EQ(bar_text(shots()[12]), " Home  Prev  Quit");       // topic 12
  // Back at the top by Prev: still no Prev, and P selects nothing.
  EXPECT_EQ(bar_text(shots()[23]), " Next  Home  Quit");
  EXPECT_EQ(shots()[23].row(1, 0, 20), shots()[24].row(1, 0, 20));
  EXPECT_FALSE(app::mode_entered(app::Mode::kHelp));
}

TEST_F(HelpViewerTest, TopicScreenHighlightsAndStopsAtTheStatusLine) {
  std::vector<std::string> lines{"plain \x02lit up\x02 plain", std::string(90, 'w')};
  for (int i = 3; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  // The long line is read in two pieces, so from row 4 on row r shows
  // "line r-1"; the last text row is 23.
  write_help(topic_record("#top The top", {{0, "Again x"}}, lines));
  feed({kEsc});
  open_help();
  ASSERT_EQ(shots().size(), 1u);
  const Snapshot& s = shots()[0];
  const ui::ScreenState& screen = s.screen;
  auto attr = [&](int row, int column) { return ui::cell_attr(s.cell(row, column)); };
  auto role = [&](int r) { return screen.role_attributes[static_cast<std::size_t>(r)]; };

  EXPECT_EQ(s.row(1), "\xB3 plain lit up plain" + std::string(59, ' ') + "\xB3");
  EXPECT_EQ(attr(1, 2), role(ui::kRoleNormal));
  EXPECT_EQ(attr(1, 8), role(ui::kRoleHighlighted));   // "l"
  EXPECT_EQ(attr(1, 13), role(ui::kRoleHighlighted));  // "p"
  EXPECT_EQ(attr(1, 15), role(ui::kRoleNormal));
  EXPECT_EQ(attr(1, 0), role(ui::kRoleBackground));
  // A line wider than the text area stops before the border.
  EXPECT_EQ(s.row(2), "\xB3 " + std::string(77, 'w') + "\xB3");
  EXPECT_EQ(s.row(3, 0, 14), "\xB3 " + std::string(11, 'w') + " ");
  EXPECT_EQ(s.row(23, 0, 10), "\xB3 line 22 ");
  // Row 24 is the status line's, untouched by the text.
  EXPECT_EQ(s.row(24), std::string(80, ' '));
  EXPECT_EQ(viewer_log().titles.front(), " The top");
}

// A help file not made by our compiler: more references than the bar
// holds, a title wider than the status line, lines wider than the text
// area.  All of it stays inside the frame, and Quit stays on the bar.
TEST_F(HelpViewerTest, WhatDoesNotFitIsDrawnInsideTheFrame) {
  std::vector<Ref> refs;
  for (int k = 1; k <= 17; ++k)
    refs.push_back({0, "Chapter" + std::string(k < 10 ? "0" : "") + std::to_string(k) + " x"});
  const std::vector<std::string> lines{
      std::string(79, 'a'), "\x02" + std::string(120, 'b') + "\x02", std::string(200, 'c')};
  // The longest header line the format holds: 78 characters.
  write_help(topic_record("# " + std::string(76, 'T'), refs, lines));
  feed({kEsc});
  open_help();
  ASSERT_EQ(shots().size(), 1u);
  const Snapshot& s = shots()[0];
  // Six chapters and Quit fit the 80 columns of the bar; the rest is left
  // out, and nothing of the bar runs on into the row below.
  EXPECT_EQ(bar_text(s), " Chapter01  Chapter02  Chapter03  Chapter04  Chapter05  Chapter06  Quit");
  for (int row = 1; row <= 23; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.row(row, 0, 1), "\xB3");
    EXPECT_EQ(s.row(row, 79, 1), "\xB3");
  }
  EXPECT_EQ(s.row(1), "\xB3 " + std::string(77, 'a') + "\xB3");
  // The title is cut to the status line between its corners.
  EXPECT_EQ(viewer_log().titles.front().size(), 76u);
  feed({"c", kEsc});
  open_help();
  EXPECT_EQ(viewer_log().titles.back(), "");
}

TEST_F(HelpViewerTest, LeavingGivesBackTheScreenMenuRoleAndFlags) {
  write_help(chain_file());
  ui::put_string_at("under the help screen", 5, 10);
  ui::menu_state().bar.selected = 1;
  ui::redraw_menu_bar(true);  // as while a pull-down of the bar is open
  ui::MenuItem* running = &outer_bar[1];
  ui::menu_state().current = running;
  ui::select_role(ui::kRoleHeading);
  ui::set_position(7, 7);
  ui::cursor_show();
  const ui::ScreenState before = ui::screen();

  // Bar mode, Right to Home, Enter shows it; the Quit entry leaves.
  feed({"*", "\x1b[C", "\r", "q"});
  open_help();
  ASSERT_EQ(shots().size(), 4u);
  EXPECT_TRUE(shots()[0].screen.cells != before.cells);
  EXPECT_EQ(viewer_log().titles[1], title_of(0));  // Home from the top

  EXPECT_EQ(ui::screen().cells, before.cells);
  EXPECT_EQ(ui::screen().role, ui::kRoleHeading);
  EXPECT_EQ(ui::screen().cursor_shape.start, before.cursor_shape.start);
  EXPECT_TRUE(ui::screen().saved_screens.empty());
  EXPECT_EQ(ui::menu_state().bar.bar, outer_bar);
  EXPECT_EQ(ui::menu_state().bar.count, 2);
  EXPECT_EQ(ui::menu_state().bar.selected, 1);
  EXPECT_EQ(ui::menu_state().current, running);
  EXPECT_FALSE(app::mode_entered(app::Mode::kHelp));
  EXPECT_EQ(help_state().handle, -1);
}

TEST_F(HelpViewerTest, IsAModeOfItsOwnWhileOpen) {
  write_help(chain_file());
  bool entered_inside = false;
  static bool* seen = nullptr;
  seen = &entered_inside;
  // The status hook runs while the viewer is open.
  help_state().status_hook = [](std::string_view) { *seen = *seen || app::mode_entered(app::Mode::kHelp); };
  feed({kEsc});
  open_help();
  EXPECT_TRUE(entered_inside);
  EXPECT_FALSE(app::mode_entered(app::Mode::kHelp));
}

TEST_F(HelpViewerTest, F1InsideAPromptShowsHelpAndThePromptGoesOnWaiting) {
  write_help(chain_file());
  feed({kF1, "n", kEsc, "x", "\r"});
  std::optional<std::string> answer = ui::input_line("Title", "Name: ", "abc", 3, 10, nullptr);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "abcx");
  ASSERT_EQ(shots().size(), 5u);
  // The prompt before F1 and after help are the same screen.
  EXPECT_EQ(shots()[0].screen.cells, shots()[3].screen.cells);
  EXPECT_EQ(bar_text(shots()[1]), " Next  Home  Quit");
  EXPECT_EQ(viewer_log().titles, (std::vector<std::string>{title_of(0), title_of(1), ""}));
}

TEST_F(HelpViewerTest, F1InsideHelpDoesNothing) {
  write_help(chain_file());
  feed({"n", kF1, kEsc});
  open_help();  // as the Help entry of the bar opens it
  ASSERT_EQ(shots().size(), 3u);
  EXPECT_EQ(shots()[1].screen.cells, shots()[2].screen.cells);
  EXPECT_EQ(viewer_log().titles, (std::vector<std::string>{title_of(0), title_of(1), ""}));
  EXPECT_TRUE(ui::screen().saved_screens.empty());
}

TEST_F(HelpViewerTest, TheHelpActionAndTheKeyReaderHookOpenTheViewer) {
  write_help(chain_file());
  feed({kEsc});
  app::menu_action(app::kActionHelp)();
  EXPECT_EQ(viewer_log().titles.size(), 2u);

  feed({kF1, kEsc, "y"});
  EXPECT_EQ(ui::get_key(), 'y');  // F1 never reaches the caller
  EXPECT_EQ(viewer_log().titles.size(), 4u);
}

TEST_F(HelpViewerTest, ClickOnTheBarShowsTheTopic) {
  write_help(chain_file());
  ui::mouse().detect = [] { return true; };
  ui::set_use_mouse(true);
  ui::mouse_init();
  app::settings().use_mouse = 1;
  // " Next  Home  Quit": Next at columns 1-4.
  feed({ui::test::mouse_press(0, 0, 2) + ui::test::mouse_release(0, 0, 2), kEsc});
  open_help();
  ASSERT_GE(viewer_log().titles.size(), 2u);
  EXPECT_EQ(viewer_log().titles[1], title_of(1));
}

TEST_F(HelpViewerTest, UnreadableTopicClosesHelpAndAbandonsTheCommand) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;  // before the damaged topic is asked for
  } cases[] = {
      {"top topic without #", topic_record("top Title", {}, {"a"}), ""},
      {"top topic without a blank", topic_record("#top", {}, {"a"}), ""},
      {"empty file", "", ""},
      {"reference past the end", topic_record("#top T", {{1u << 20, "Far x"}}, {"a"}), "f"},
      {"reference into a text line",
       topic_record("#top T", {{1, "Bad x"}}, {"a"}), "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    viewer_log() = ViewerLog{};
    write_help(c.bytes);
    if (!c.keys.empty()) feed({c.keys});
    const auto cells = ui::screen().cells;
    bool abandoned = false;
    try {
      open_help();
    } catch (const ui::AbandonCommand&) {
      abandoned = true;
    }
    EXPECT_TRUE(abandoned);
    EXPECT_EQ(viewer_log().messages,
              (std::vector<std::string>{"Error reading help file - no help available!"}));
    EXPECT_FALSE(app::mode_entered(app::Mode::kHelp));
    EXPECT_EQ(help_state().handle, -1);
    EXPECT_EQ(ui::screen().cells, cells);
    EXPECT_EQ(ui::menu_state().bar.bar, outer_bar);
  }

  // Abandoned from inside the key reader, F1 still opens help afterwards.
  write_help(topic_record("#top T", {{1u << 20, "Far x"}}, {"a"}));
  feed({kF1, "f"});
  EXPECT_THROW(ui::get_key(), ui::AbandonCommand);
  write_help(chain_file());
  feed({kF1, kEsc, "z"});
  EXPECT_EQ(ui::get_key(), 'z');
  EXPECT_EQ(viewer_log().titles.back(), "");
  EXPECT_EQ(viewer_log().titles[viewer_log().titles.size() - 2], title_of(0));
}

}  // namespace
}  // namespace help::test
