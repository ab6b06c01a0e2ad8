// The setup tests' ground: drive C: with a few files and the first window
// read and drawn under the main menu bar, the setup entries attached to
// the menu tree, and the question "Write changed parameters to disk?"
// answered from a log the test sets.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/status_line.h"
#include "setup/setup_commands.h"
#include "setup/setup_state.h"
#include "tests/filewin/ring_fixture.h"
#include "tests/ui/key_feed.h"
#include "ui/menu.h"

namespace setup::testing {

// The questions asked through the shared dialogs, and the key that
// answers them.
struct QuestionLog {
  std::vector<std::string> asked;
  ui::KeyCode answer = 'N';
};
inline QuestionLog& questions() {
  static QuestionLog log;
  return log;
}

class SetupFixture : public filewin::testing::RingFixture {
 protected:
  void SetUp() override {
    RingFixture::SetUp();
    app::settings().use_mouse = 0;
    app::menu_tree_reset();
    ui::menu_reset();
    filewin::status_line_reset();
    setup_reset();
    questions() = QuestionLog{};
    app::app_dialogs().ask = [](std::string_view question) {
      questions().asked.emplace_back(question);
      return questions().answer;
    };
    app::app().screen_ready = true;
    filewin::divide_screen();
    filewin::draw_frame();
    filewin::draw_frame_values();
    filewin::draw_window(true);
    ui::draw_menu_bar(app::main_menu_bar());
    attach_setup_commands();
  }
  void TearDown() override {
    EXPECT_EQ(ui::menu_state().level, -1);
    EXPECT_TRUE(ui::screen().saved_rects.empty()) << "a box was left open";
    ui::menu_reset();
    app::menu_tree_reset();
    app::app_dialogs_reset();
    setup_reset();
    RingFixture::TearDown();
  }

  // Runs the bar entry of the hot letter `first`, the keys typed into
  // whatever it opens.
  static void run_menu(int first, std::initializer_list<std::string> keys) {
    ui::test::feed(keys);
    EXPECT_EQ(ui::menu_key(static_cast<ui::KeyCode>(first)), 1);
  }

  static const std::vector<ui::test::Snapshot>& snapshots() {
    return ui::test::key_feed().snapshots;
  }
  // Whether the text stands anywhere on the screen of a snapshot.
  static bool on_screen(const ui::test::Snapshot& shot, const std::string& text) {
    for (int r = 0; r < shot.screen.screen_rows; ++r)
      if (shot.row(r).find(text) != std::string::npos) return true;
    return false;
  }
  static int offers() {
    int n = 0;
    for (const std::string& q : questions().asked)
      n += q == "Write changed parameters to disk? (y/N): ";
    return n;
  }
};

}  // namespace setup::testing
