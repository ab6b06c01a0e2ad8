// The start-up defaults of Setup Parameters through their pull-downs:
// Sort Options and Extra File Info as radio groups over the settings, and
// Display files as NAME    EXT.
#include "setup/startup_defaults.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "filewin/display_entries.h"
#include "filewin/layout.h"
#include "tests/setup/setup_fixture.h"
#include "support/screen_text.h"

namespace setup::testing {
namespace {

const std::string kEsc = "\x1b";

class StartupDefaultsTest : public SetupFixture {
 protected:
  // The mark column of the label's row in a snapshot of an open pull-down.
  static std::uint8_t mark_of(const ui::test::Snapshot& shot, const std::string& label) {
    for (int r = 1; r < 24; ++r)
      for (int c = 0; c + 2 + static_cast<int>(label.size()) <= ui::kScreenColumns; ++c)
        if (shot.row(r, c + 2, static_cast<int>(label.size())) == label)
          return ui::cell_char(shot.cell(r, c));
    ADD_FAILURE() << label << " is not on the screen";
    return 0;
  }
  // The names the current window shows, without tag field and blanks.
  static std::string first_shown() {
    const filewin::FileWindow& w = filewin::current_window();
    const filewin::EntryCell cell = filewin::entry_cell(w, 0);
    std::string text = ::test::row_text(cell.row, cell.column + 2, 12);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(StartupDefaultsTest, SortOptionsAreTwoRadioGroupsOverTheSettings) {
  const struct {
    const char* key;
    std::uint8_t sort_key;
    std::uint8_t descending;
  } steps[] = {
      {"d", 2, 0}, {"c", 2, 1},  // Descending by its lower-case hot letter
      {"u", 4, 1}, {"a", 4, 0}, {"N", 0, 0}, {"s", 3, 0}, {"e", 1, 0},
  };
  const char* labels[] = {"by Name",  "by Ext",    "by Date",   "by Size",
                          "Unsorted", "Ascending", "Descending"};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    ui::test::feed_reset();
    // Other > Setup Parameters > Startup Defaults > Sort Options, the item,
    // and a look at the open pull-down before leaving it.
    run_menu('o', {"s", "s", "s", step.key, kEsc, kEsc, kEsc, kEsc});
    EXPECT_EQ(app::settings().sort_key, step.sort_key);
    EXPECT_EQ(app::settings().sort_descending, step.descending);
    std::array<std::uint8_t, 7> marks{};
    marks[step.sort_key] = 1;
    marks[step.descending != 0 ? 6 : 5] = 1;
    EXPECT_EQ(app::menu_tree().startup_sort_marks, marks);
    const ui::test::Snapshot& open = snapshots()[4];
    for (std::size_t k = 0; k < marks.size(); ++k)
      EXPECT_EQ(mark_of(open, labels[k]), marks[k] ? ui::kCheckMark : ui::kToggleOffMark)
          << labels[k];
  }
  // Only the start-up default: the window keeps its order.
  EXPECT_EQ(filewin::current_window().sort_key, filewin::SortKey::kName);
}

TEST_F(StartupDefaultsTest, ExtraFileInfoIsARadioPairOverTheSetting) {
  const struct {
    const char* key;
    std::uint8_t setting;
    std::array<std::uint8_t, 2> marks;
  } steps[] = {
      {"1", 1, {1, 0}},
      {"2", 2, {0, 1}},  // the other item takes the mark
      {"2", 0, {0, 0}},  // the marked item again clears it
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    ui::test::feed_reset();
    // Other > Setup Parameters > Startup Defaults, the item, then out.
    run_menu('o', {"s", "s", step.key, kEsc, kEsc, kEsc});
    EXPECT_EQ(app::settings().extra_file_info, step.setting);
    EXPECT_EQ(app::menu_tree().extra_info_marks, step.marks);
    // The open pull-down was drawn again with both marks.
    const ui::test::Snapshot& open = snapshots()[3];
    EXPECT_EQ(mark_of(open, "Extra File Info (1 col)"),
              step.marks[0] ? ui::kCheckMark : ui::kToggleOffMark);
    EXPECT_EQ(mark_of(open, "Extra File Info (2 col)"),
              step.marks[1] ? ui::kCheckMark : ui::kToggleOffMark);
  }
  EXPECT_EQ(filewin::current_window().display_mode, filewin::DisplayMode::kNormal);
}

TEST_F(StartupDefaultsTest, NameExtToggleRequestsARedrawOfEveryWindow) {
  ASSERT_EQ(app::settings().name_ext_columns, 0);
  // Other > Setup Parameters > Other Options > Display files as NAME    EXT.
  run_menu('o', {"s", "o", "d", kEsc, kEsc, kEsc});
  EXPECT_EQ(app::settings().name_ext_columns, 1);
  EXPECT_EQ(app::app().redraw_request, -1);
  filewin::refresh_windows(false);  // what the main loop does for the request
  EXPECT_EQ(first_shown(), "ALPHA    TXT");

  app::app().redraw_request = 0;
  run_menu('o', {"s", "o", "d", kEsc, kEsc, kEsc});
  EXPECT_EQ(app::settings().name_ext_columns, 0);
  EXPECT_EQ(app::app().redraw_request, -1);
}

}  // namespace
}  // namespace setup::testing
