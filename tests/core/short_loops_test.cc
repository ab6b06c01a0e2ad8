// Help and the directory picker as modes with short loops of their own,
// with every subsystem attached as start-up attaches it: what lies under
// them keeps the screen afterwards, whether they end by their own keys or
// through a command abandoned inside them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

#include "app/menu_tree.h"
#include "app/modes.h"
#include "core/key_dispatch.h"
#include "core/mode_stack.h"
#include "core/startup.h"
#include "filewin/display_entries.h"
#include "filewin/layout.h"
#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "tests/help/help_fixture.h"
#include "tests/tree/tree_fixture.h"
#include "tree/tree_commands.h"
#include "tree/tree_window.h"
#include "support/environment.h"
#include "ui/menu.h"
#include "viewer/viewer.h"

namespace {

using app::Mode;

const std::string kF1 = "\x1bOP";
const std::string kEsc = "\x1b";

class ShortLoopsTest : public tree::testing::TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    ::test::set_variable(&platform::Environment::fmfiles, help_dir_.path());
    tmp.make_dir("c/alpha/one");
    tmp.make_dir("c/beta");
    tmp.write_file("c/FIRST.TXT", "first");
    tmp.write_file("c/SECOND.TXT", "second");
    app::settings().use_mouse = 0;
    app::app().screen_ready = true;
    core::attach_commands();
    open_window("C:\\");
    filewin::divide_screen();
    filewin::read_directory();
    filewin::draw_window(true);
    ui::draw_menu_bar(app::main_menu_bar());
  }
  void TearDown() override { TreeFixture::TearDown(); }

  // A help file whose top topic leads to an offset past its end.
  void write_broken_help() {
    help_dir_.write_file(help::kHelpFileName,
                         help::test::topic_record("#top T", {{1u << 20, "Far x"}}, {"a"}));
  }
  static int index_of(const char* name) {
    const filewin::FileWindow& w = filewin::current_window();
    for (int k = 0; k < w.entry_count; ++k)
      if (std::string(w.entries[k].name) == name) return k;
    ADD_FAILURE() << name;
    return 0;
  }
  static void put_cursor(const char* name) {
    filewin::current_window().cursor = static_cast<std::uint16_t>(index_of(name));
    filewin::compute_layout(filewin::current_window());
  }
  static std::string cursor_name() {
    const filewin::FileWindow& w = filewin::current_window();
    return w.entries[w.cursor].name;
  }
  static int refused() { return core::dispatch_state().refused; }

  ::test::TempDir help_dir_;
};

TEST_F(ShortLoopsTest, ThePickerOverTheViewerLeavesTheViewerCoveringTheWindows) {
  put_cursor("FIRST.TXT");
  viewer::view_file();
  ASSERT_TRUE(app::mode_entered(Mode::kViewer));
  // As from the viewer's String to Find prompt.
  ui::test::feed({ui::test::kDown, kEsc});
  EXPECT_EQ(tree::tree_pick_directory(), std::nullopt);
  EXPECT_EQ(core::top_mode(), Mode::kViewer);
  EXPECT_TRUE(core::file_windows_covered());
  // The file windows' commands are still refused under the viewer.
  for (ui::KeyCode key : {ui::KeyCode{'+'}, ui::KeyCode{ui::kKeyF3}, ui::KeyCode{ui::kKeyF4}})
    core::dispatch_key(key);
  EXPECT_EQ(refused(), 3);
  EXPECT_EQ(filewin::current_window().tagged_files, 0);
  EXPECT_EQ(cursor_name(), "FIRST.TXT");
  EXPECT_STREQ(filewin::current_window().path, "C:\\");
  core::dispatch_key(ui::kKeyEsc);
  EXPECT_EQ(core::top_mode(), Mode::kFileWindows);
}

TEST_F(ShortLoopsTest, AHelpTopicAbandonedInsideThePickerGivesTheFileWindowsBack) {
  write_broken_help();
  put_cursor("FIRST.TXT");
  // F1 in the picker opens help over it; its reference cannot be read.
  ui::test::feed({ui::test::kDown, kF1, "f", kEsc});  // the message box waits for Esc
  EXPECT_FALSE(core::error_return_point([] { (void)tree::tree_pick_directory(); }));
  EXPECT_EQ(core::mode_stack().depth, 1u);
  EXPECT_FALSE(core::file_windows_covered());
  EXPECT_EQ(ui::screen_depth().screens, 0);
  EXPECT_EQ(ui::screen_depth().rects, 0);
  EXPECT_EQ(help::help_state().handle, -1);
  // The file windows have their keys again.
  core::dispatch_key(ui::kKeyDown);
  EXPECT_EQ(cursor_name(), "SECOND.TXT");
  core::dispatch_key('+');
  EXPECT_EQ(filewin::current_window().tagged_files, 1);
  EXPECT_EQ(refused(), 0);
}

TEST_F(ShortLoopsTest, ThePickerOverTheTreeWindowGivesItsViewBackEitherWay) {
  write_broken_help();
  tree::tree_open_window();
  ASSERT_EQ(core::top_mode(), Mode::kTree);
  core::dispatch_key(ui::kKeyRight);  // onto ALPHA
  const std::string highlighted = tree::tree_state().tree_path;
  ASSERT_EQ(highlighted, "C:\\ALPHA");

  // As from Mkdir's name prompt: Esc ends the picker, which moved on.
  ui::test::feed({ui::test::kDown, kEsc});
  EXPECT_EQ(tree::tree_pick_directory(), std::nullopt);
  EXPECT_EQ(core::top_mode(), Mode::kTree);
  EXPECT_FALSE(tree::tree_view().tree_picker);
  EXPECT_EQ(tree::tree_view().tree_left, 1);
  EXPECT_EQ(tree::tree_state().tree_path, highlighted);

  // Abandoned from help inside it, the same.
  ui::test::feed({ui::test::kDown, kF1, "f", kEsc});  // the message box waits for Esc
  EXPECT_FALSE(core::error_return_point([] { (void)tree::tree_pick_directory(); }));
  EXPECT_EQ(core::top_mode(), Mode::kTree);
  EXPECT_EQ(core::mode_stack().depth, 2u);
  EXPECT_FALSE(tree::tree_view().tree_picker);
  EXPECT_EQ(tree::tree_view().tree_left, 1);
  EXPECT_EQ(tree::tree_state().tree_path, highlighted);
  // The tree window's keys still move its highlight, and Esc leaves it.
  core::dispatch_key(ui::kKeyRight);
  EXPECT_EQ(tree::tree_state().tree_path, "C:\\ALPHA\\ONE");
  core::dispatch_key(ui::kKeyEsc);
  EXPECT_EQ(core::top_mode(), Mode::kFileWindows);
  EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
}

TEST_F(ShortLoopsTest, HelpOverTheTreeWindowLeavesItCoveredAndOnTop) {
  help_dir_.write_file(help::kHelpFileName, help::test::topic_record("#top T", {}, {"a"}));
  tree::tree_open_window();
  ui::test::feed({"+", ui::test::kDown, kEsc});
  help::open_help();
  // Help took every key itself: nothing was refused, the tree did not move.
  EXPECT_EQ(refused(), 0);
  EXPECT_EQ(tree::tree_state().tree_path, "C:\\");
  EXPECT_EQ(core::top_mode(), Mode::kTree);
  EXPECT_TRUE(core::file_windows_covered());
  EXPECT_EQ(ui::menu_state().bar.bar, tree::tree_menu_bar());
}

}  // namespace
