// The Screen Colors setup as a mode of the main loop: the colour keys
// reach the setup, the file windows' keys and the main bar's letters and
// shortcuts are refused, the bar's letters and Esc leave it.
#include <gtest/gtest.h>

#include "app/modes.h"
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/menu_tree.h"
#include "core/key_dispatch.h"
#include "core/startup.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/window_ring.h"
#include "setup/colour_setup.h"
#include "setup/setup_commands.h"
#include "setup/setup_state.h"
#include "tests/filewin/dirread_fixture.h"
#include "ui/menu.h"
#include "support/screen_text.h"

namespace {

using core::LoopStep;

class ColourSetupModeTest : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    tmp.write_file("c/ONE.TXT", "1");
    tmp.make_dir("c/SUB");
    app::settings().use_mouse = 0;
    app::app().screen_ready = true;
    ui::menu_reset();
    app::menu_tree_reset();
    core::dispatch_reset();
    setup::setup_reset();
    setup::attach_setup_commands();
    app::app_dialogs().ask = [](std::string_view) -> ui::KeyCode { return 'N'; };
    open_window("C:\\");
    filewin::divide_screen();
    filewin::read_directory();
    filewin::draw_frame();
    filewin::draw_window(true);
    ui::draw_menu_bar(app::main_menu_bar());
    setup::setup_colors();
  }
  void TearDown() override {
    app::app_dialogs_reset();
    app::menu_tree_reset();
    ui::menu_reset();
    core::dispatch_reset();
    setup::setup_reset();
    DirReadFixture::TearDown();
  }
  static int refused() { return core::dispatch_state().refused; }
};

TEST_F(ColourSetupModeTest, TheFileWindowsKeysAndTheMainBarAreRefused) {
  const filewin::FileWindow before = filewin::current_window();
  const ui::KeyCode keys[] = {ui::kKeyEnter, '+', '-', ui::kKeyF2, '=', ui::kKeyF3, ui::kKeyRoot,
                              ui::kKeyF4, ui::kKeyF5, ui::kKeyF6, ui::kKeyAltF1, ui::kKeyHome,
                              ui::kKeyCtrlZ,
                              // the main bar's letters and shortcuts are not on this bar
                              'd', 'o', ui::kKeyF1 + 6, ui::kKeyAltA + ('S' - 'A')};
  for (ui::KeyCode key : keys) {
    SCOPED_TRACE(key);
    const int refusals = refused();
    EXPECT_EQ(core::dispatch_key(key), LoopStep::kGoOn);
    EXPECT_EQ(refused(), refusals + 1);
    EXPECT_TRUE(app::mode_entered(app::Mode::kColourSetup));
  }
  const filewin::FileWindow& after = filewin::current_window();
  EXPECT_STREQ(after.path, before.path);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(filewin::filewin_state().window_count, 1);
  EXPECT_EQ(setup::setup_state().color_edit_table, ui::kColourScheme);
}

TEST_F(ColourSetupModeTest, ColourKeysEditAndTheBarLettersLeave) {
  EXPECT_EQ(core::dispatch_key(ui::kKeyUp), LoopStep::kGoOn);
  EXPECT_EQ(core::dispatch_key(ui::kKeyPgDn), LoopStep::kGoOn);
  EXPECT_EQ(refused(), 0);
  EXPECT_EQ(setup::setup_state().color_edit_table[0], 0x0E);
  EXPECT_EQ(setup::setup_state().edited_role, 1);
  // "A" of the colour bar, through the menu system.
  EXPECT_EQ(core::dispatch_key('A'), LoopStep::kGoOn);
  EXPECT_FALSE(app::mode_entered(app::Mode::kColourSetup));
  EXPECT_EQ(ui::screen().role_attributes[0], 0x0E);
  EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
  // Back in the file window the cursor keys move the cursor again.
  EXPECT_EQ(core::dispatch_key(ui::kKeyUp), LoopStep::kGoOn);
  EXPECT_EQ(refused(), 0);
}

TEST_F(ColourSetupModeTest, EscLeavesAsQuitAndTheMainBarComesBack) {
  core::dispatch_key(ui::kKeyDown);
  EXPECT_EQ(core::dispatch_key(ui::kKeyEsc), LoopStep::kGoOn);
  EXPECT_FALSE(app::mode_entered(app::Mode::kColourSetup));
  EXPECT_EQ(ui::screen().role_attributes, ui::kColourScheme);
  EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
  EXPECT_EQ(::test::row_text(0, 0, 5), " Dir ");
}

}  // namespace
