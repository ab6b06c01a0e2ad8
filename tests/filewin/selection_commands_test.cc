/*
 * Runs the selection commands on a window opened over a temporary drive C: and checks its fields
 * and the entries it reads again. load_attribute_checks turns the window's attribute bits into
 * ticks in the shared selection_command_state, and apply_attribute_checks turns the ticks back
 * into bits, so the ticks have to be loaded before they are edited.
 */
#include "filewin/selection_commands.h"

#include "tests/filewin/dirread_fixture.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

class SelectionCommandsTest : public testing::DirReadFixture {
 protected:
  void TearDown() override {
    DirReadFixture::TearDown();
  }
};

TEST_F(SelectionCommandsTest, ChecksRoundTripAndReadTheWindowAgain) {
  tmp.write_file("c/plain.txt", "1");
  tmp.make_dir("c/sub");
  FileWindow& w = open_window("C:\\", kSelectNormal | dos::kAttrHidden);
  load_attribute_checks();
  EXPECT_EQ(selection_command_state().attribute_checks,
            (std::array<std::uint8_t, 6>{1, 0, 0, 1, 0, 0}));
  // The user ticks Directory and clears Normal.
  selection_command_state().attribute_checks[0] = 0;
  selection_command_state().attribute_checks[2] = 1;
  apply_attribute_checks();
  EXPECT_EQ(w.selection_attributes, dos::kAttrHidden | dos::kAttrDirectory);
  EXPECT_EQ(::test::row_text(5, 68, 11), "  . H . . D");
  // With Normal cleared PLAIN.TXT drops out, and no hidden file exists, so the directory is left
  // alone.
  ASSERT_EQ(w.entry_count, 1);
  EXPECT_STREQ(w.entries[0].name, "SUB");
  EXPECT_EQ(app::app().redraw_request, -1);
}

TEST_F(SelectionCommandsTest, ResetToDefaultsTakesTheSettingsAndClearsTheMask) {
  tmp.write_file("c/plain.txt", "1");
  tmp.make_dir("c/sub");
  app::settings().select_directory = 0;
  // Starting from directories alone makes the reset visible: SUB goes and PLAIN.TXT comes in.
  FileWindow& w = open_window("C:\\", dos::kAttrDirectory);
  std::snprintf(w.mask, sizeof w.mask, "*.C");
  w.mask_polarity = 0;
  reset_selection_to_defaults();
  EXPECT_EQ(w.selection_attributes, app::selection_mask(app::settings()));
  EXPECT_EQ(w.selection_attributes & dos::kAttrDirectory, 0);
  EXPECT_EQ(w.mask[0], '\0');
  EXPECT_EQ(w.mask_polarity, 1);
  ASSERT_EQ(w.entry_count, 1);
  EXPECT_STREQ(w.entries[0].name, "PLAIN.TXT");
}

}  // namespace
}  // namespace filewin
