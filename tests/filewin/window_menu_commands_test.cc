// The file-window commands of the menu tree, each run through its menu
// entry by typed keys over a real directory tree on drive C:.
#include "filewin/window_menu_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "filewin/cursor_moves.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/layout.h"
#include "filewin/selection_commands.h"
#include "filewin/status_line.h"
#include "tests/filewin/ring_fixture.h"
#include "ui/menu.h"
#include "support/screen_text.h"

namespace filewin::testing {
namespace {

constexpr const char* kEsc = "\x1b";

// Each test starts with a fully drawn screen, sends keys through the menu bar, and then compares
// three things that must agree: the window's fields, the entry names in memory and the text on the
// screen.
class WindowMenuCommandsTest : public RingFixture {
 protected:
  void SetUp() override {
    RingFixture::SetUp();
    app::settings().use_mouse = 0;
    // The status line fields are not written until this is set, so it comes before the drawing.
    app::app().screen_ready = true;
    // The screen is divided first, because the drawing that follows needs to know which rows the
    // window has.
    divide_screen();
    draw_frame();
    draw_frame_values();
    draw_window(true);
    ui::draw_menu_bar(app::main_menu_bar());
    install_file_window_menu_commands();
  }
  void TearDown() override {
    // A level of -1 means that no pull-down is open. A test that ends inside a menu fails here,
    // before the base class clears up.
    EXPECT_EQ(ui::menu_state().level, -1);
    RingFixture::TearDown();
  }

  // Types the keys after `first` into the menu bar's pull-downs.
  static void run_menu(int first, std::initializer_list<std::string> keys) {
    // The keys have to be queued first: menu_key opens the pull-down and reads them from the feed
    // before it returns. The result 1 says that the bar took the key.
    ui::test::feed(keys);
    EXPECT_EQ(ui::menu_key(static_cast<ui::KeyCode>(first)), 1);
  }

  // The names as the screen shows the current window's entries, without
  // the tag field and trailing blanks.
  static std::vector<std::string> shown() {
    const FileWindow& w = current_window();
    std::vector<std::string> out;
    for (int k = 0; k < w.entry_count; ++k) {
      const EntryCell cell = entry_cell(w, k);
      // The name starts two columns into the cell, and 12 columns hold the longest 8.3 name. A
      // directory shows a trailing backslash here that its entry name does not have.
      std::string text = ::test::row_text(cell.row, cell.column + 2, 12);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back(text);
    }
    return out;
  }

  // The mark column of the label's row in a snapshot of an open pull-down.
  static std::uint8_t mark_of(const ui::test::Snapshot& shot, const std::string& label) {
    // The mark stands two columns left of the label. Rows 0 and 24 are left out, and the first
    // match from the top wins, so a label must not appear higher up on the screen as part of some
    // other text.
    for (int r = 1; r < 24; ++r)
      for (int c = 0; c + 2 + static_cast<int>(label.size()) <= ui::kScreenColumns; ++c)
        if (shot.row(r, c + 2, static_cast<int>(label.size())) == label)
          return ui::cell_char(shot.cell(r, c));
    // Records the failure but lets the test go on; the 0 returned differs from the blank of an
    // unmarked item.
    ADD_FAILURE() << label << " is not on the screen";
    return 0;
  }

  // The first five places are the sort keys and the last two the directions, so {0, 0, 0, 1, 0, 1,
  // 0} means by Size, Ascending.
  static std::array<std::uint8_t, 7> sort_marks() { return app::menu_tree().sort_marks; }
};

TEST_F(WindowMenuCommandsTest, SortPullDownReordersKeepsTheCursorAndMovesTheMarks) {
  FileWindow& w = state().current;
  w.cursor = 1;  // BETA.TXT
  EXPECT_EQ(shown(), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB\\"}));

  run_menu('s', {"s"});  // by Size
  EXPECT_EQ(names(w), (std::vector<std::string>{"SUB", "GAMMA.DOC", "BETA.TXT", "ALPHA.TXT"}));
  // The cursor stays with BETA.TXT: it moves from 1 to 2 here, and reversing the four entries
  // below puts it at 3 - 2 = 1.
  EXPECT_EQ(w.cursor, 2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"SUB\\", "GAMMA.DOC", "BETA.TXT", "ALPHA.TXT"}));
  EXPECT_EQ(sort_marks(), (std::array<std::uint8_t, 7>{0, 0, 0, 1, 0, 1, 0}));

  run_menu('s', {"c"});  // Descending, by its lower-case hot letter
  EXPECT_EQ(w.sort_direction, SortDirection::kDescending);
  // Descending size gives the same sequence as ascending name with these files, so the direction
  // is checked as well.
  EXPECT_EQ(names(w), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
  EXPECT_EQ(w.cursor, 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB\\"}));

  // Opening the pull-down shows the marks of the window's order.
  w.sort_key = SortKey::kExt;
  // The sort key was changed without a command, so the marks come out right only if opening the
  // pull-down sets them anew. Esc closes it without a choice.
  run_menu('s', {kEsc});
  // Snapshots add up over the three runs, each of one key, so index 2 is the pull-down opened
  // last.
  ASSERT_EQ(ui::test::key_feed().snapshots.size(), 3u);
  const ui::test::Snapshot& open = ui::test::key_feed().snapshots[2];
  EXPECT_EQ(mark_of(open, "by Ext"), ui::kCheckMark);
  EXPECT_EQ(mark_of(open, "by Size"), ' ');
  EXPECT_EQ(mark_of(open, "Descending"), ui::kCheckMark);
  EXPECT_EQ(mark_of(open, "Ascending"), ' ');
}

TEST_F(WindowMenuCommandsTest, ChoosingTheOrderInForceLeavesTheWindowAlone) {
  FileWindow& w = state().current;
  const std::vector<std::string> before = names(w);
  ui::put_string_at("X", 20, 70);  // a cell the window would redraw
  for (const char* key : {"n", "a"}) {
    run_menu('s', {key});
    EXPECT_EQ(names(w), before) << key;
    EXPECT_EQ(::test::row_text(20, 70, 1), "X") << key;
  }
  EXPECT_EQ(sort_marks(), (std::array<std::uint8_t, 7>{1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(WindowMenuCommandsTest, SortingAnEmptyWindowOnlyChangesItsOrder) {
  FileWindow& w = state().current;
  ASSERT_TRUE(dos::dos().change_directory("C:\\SUB").ok());
  tmp.make_dir("c/SUB/EMPTY");
  ASSERT_TRUE(dos::dos().change_directory("C:\\SUB\\EMPTY").ok());
  // Reading again takes the drive's current directory, which is why the changes of directory come
  // first.
  reread_current_window();
  ASSERT_EQ(w.entry_count, 0);
  run_menu('s', {"d"});
  EXPECT_EQ(w.sort_key, SortKey::kDate);
  EXPECT_EQ(w.cursor, 0);
  EXPECT_EQ(::test::row_text(8, kNoFilesColumn, 9), "No files!");
}

TEST_F(WindowMenuCommandsTest, ShowSubDirsAndShowAllDirsListTheTreeAndToggleBack) {
  tmp.make_dir("c/SUB/DEEP");
  tmp.write_file("c/SUB/DEEP/LOW.TXT", "low");
  ASSERT_TRUE(dos::dos().change_directory("C:\\SUB").ok());
  reread_current_window();
  FileWindow& w = state().current;
  ASSERT_EQ(names(w), (std::vector<std::string>{"DEEP", "INNER.TXT"}));

  run_menu('d', {"s"});  // Show Sub Dirs
  EXPECT_EQ(w.multi_directory_mode, MultiDirectoryMode::kSubDirs);
  ASSERT_EQ(names(w), (std::vector<std::string>{"DEEP", "INNER.TXT", "LOW.TXT"}));
  // The list mixes files of several directories in one name order, so each entry has to lead back
  // to its own directory.
  EXPECT_STREQ(entry_directory(w, w.entries[1]), "C:\\SUB");
  EXPECT_STREQ(entry_directory(w, w.entries[2]), "C:\\SUB\\DEEP");
  // The only window gives its top row to the title line.
  EXPECT_EQ(w.first_entry_row, 8);
  EXPECT_EQ(w.entry_rows, 16);
  EXPECT_NE(::test::row_text(7, 0, 40).find("C:\\SUB..."), std::string::npos);
  EXPECT_EQ(entry_cell(w, 0).row, 8);
  EXPECT_EQ(shown(), (std::vector<std::string>{"DEEP\\", "INNER.TXT", "LOW.TXT"}));

  // Choosing the other mode switches over directly, and the listing now starts at the root instead
  // of C:\SUB.
  run_menu('d', {"a"});  // the other mode: every directory of the drive
  EXPECT_EQ(w.multi_directory_mode, MultiDirectoryMode::kAllDirs);
  EXPECT_EQ(names(w), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "DEEP", "GAMMA.DOC",
                                                "INNER.TXT", "LOW.TXT", "SUB"}));
  EXPECT_EQ(w.first_entry_row, 8);
  EXPECT_NE(::test::row_text(7, 0, 40).find("C:\\..."), std::string::npos);

  run_menu('d', {"a"});  // the mode in force: off again
  EXPECT_EQ(w.multi_directory_mode, MultiDirectoryMode::kOff);
  // Leaving the mode gives up the directory list as well, so the pointer must not be used after
  // this.
  EXPECT_EQ(w.directory_list, nullptr);
  EXPECT_EQ(names(w), (std::vector<std::string>{"DEEP", "INNER.TXT"}));
  // The title line is gone, so the window has row 7 back and 17 rows for entries instead of 16.
  EXPECT_EQ(w.first_entry_row, 7);
  EXPECT_EQ(w.entry_rows, 17);
  EXPECT_EQ(entry_cell(w, 0).row, 7);
  EXPECT_EQ(shown(), (std::vector<std::string>{"DEEP\\", "INNER.TXT"}));
  EXPECT_EQ(::test::row_text(kPathRow, kPathColumn, 6), "C:\\SUB");
}

TEST_F(WindowMenuCommandsTest, LeavingTheModeInOneOfTwoWindowsKeepsTheOthersList) {
  FileWindow& w = state().current;
  run_menu('d', {"a"});
  filewin::open_window();
  ASSERT_EQ(state().window_count, 2);
  // Kept in a variable because the window lets go of its own pointer when it leaves the mode.
  DirectoryList* list = w.directory_list;
  ASSERT_NE(list, nullptr);
  // The new window shares the list instead of getting its own, and the count says how many windows
  // hold it.
  EXPECT_EQ(list->share_count, 2);
  const std::uint16_t rows = w.entry_rows;

  run_menu('d', {"a"});
  EXPECT_EQ(w.multi_directory_mode, MultiDirectoryMode::kOff);
  // One share is given back and the other window still points at the list, so it has to stay alive
  // until the last share goes.
  EXPECT_EQ(list->share_count, 1);
  EXPECT_EQ(state().ring[0].directory_list, list);
  EXPECT_EQ(state().ring[0].multi_directory_mode, MultiDirectoryMode::kAllDirs);
  EXPECT_EQ(w.entry_rows, rows);  // several windows all keep their title lines
  EXPECT_EQ(multi_directory_window_count(), 1);
}

TEST_F(WindowMenuCommandsTest, ByAttributeChangesWhatIsListed) {
  FileWindow& w = state().current;
  ASSERT_EQ(w.selected_files, 4);
  // Other > Selection Criteria > by Attribute: Directory off, then apply.
  run_menu('o', {"c", "a", "d", "c"});
  // Taking Directory, 0x10, out of 0x77 leaves 0x67, shown in the frame as every letter but D.
  EXPECT_EQ(w.selection_attributes, 0x77 & ~dos::kAttrDirectory);
  EXPECT_EQ(names(w), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}));
  EXPECT_EQ(::test::row_text(5, 68, 11), "N R H S A .");
  EXPECT_EQ(::test::row_text(4, 31, 5), "    3");
  EXPECT_EQ(app::app().redraw_request, -1);
  // The sub-menu showed the window's selection when it opened.
  ASSERT_GE(ui::test::key_feed().snapshots.size(), 3u);
  // There is one snapshot for each key, taken before the key acts: number 2 is the sub-menu as it
  // opened, number 3 follows the 'd' that cleared the tick.
  EXPECT_EQ(mark_of(ui::test::key_feed().snapshots[2], "Directory"), ui::kCheckMark);
  EXPECT_EQ(mark_of(ui::test::key_feed().snapshots[3], "Directory"), ui::kToggleOffMark);

  // Quit W/O Changing Attrib's: the ticks are dropped.
  run_menu('o', {"c", "a", "d", "n", "q"});
  // The 'd' ticked Directory again and the 'n' cleared Normal, but neither reaches the window
  // without the apply command.
  EXPECT_EQ(w.selection_attributes, 0x77 & ~dos::kAttrDirectory);
  EXPECT_EQ(w.entry_count, 3);
  // Opening again shows the window's selection, not the dropped ticks.
  run_menu('o', {"c", "a", "q"});
  // The dropped ticks would read 1 and 0 here; 0 and 1 show that opening the sub-menu loads them
  // from the window again.
  EXPECT_EQ(app::menu_tree().select_directory, 0);
  EXPECT_EQ(app::menu_tree().select_normal, 1);
}

TEST_F(WindowMenuCommandsTest, ResetToDefaultsTakesTheSettingsAndClearsTheMask) {
  FileWindow& w = state().current;
  app::settings().select_directory = 0;
  std::snprintf(w.mask, sizeof w.mask, "*.DOC");
  w.mask_polarity = 0;
  w.selection_attributes = dos::kAttrDirectory;
  // Puts the old mask on the screen, with ~ for the reversed polarity, so that the blanks checked
  // later prove that the reset redraws it.
  draw_frame_values();
  ASSERT_EQ(::test::row_text(4, 68, 6), "~*.DOC");

  run_menu('o', {"c", "r"});
  EXPECT_EQ(w.selection_attributes, app::selection_mask(app::settings()));
  EXPECT_EQ(w.mask[0], '\0');
  EXPECT_EQ(w.mask_polarity, 1);
  EXPECT_EQ(names(w), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}));
  EXPECT_EQ(::test::row_text(4, 68, 6), "      ");
  EXPECT_EQ(::test::row_text(4, 31, 5), "    3");
}

TEST_F(WindowMenuCommandsTest, ExtraFileInfoCyclesTheDisplayMode) {
  FileWindow& w = state().current;
  const ui::KeyCode alt_i = static_cast<ui::KeyCode>(ui::kKeyAltA + ('I' - 'A'));
  EXPECT_EQ(ui::menu_key(alt_i), 1);
  EXPECT_EQ(w.display_mode, DisplayMode::kOneColumn);
  EXPECT_EQ(::test::row_text(7, 7, 4), "NAME");
  // The column heading takes row 7 in this mode, which moves the entries down by one; the
  // two-column mode gives the row back.
  EXPECT_EQ(w.first_entry_row, 8);
  EXPECT_EQ(ui::menu_key(alt_i), 1);
  EXPECT_EQ(w.display_mode, DisplayMode::kTwoColumns);
  EXPECT_EQ(w.first_entry_row, 7);
}

}  // namespace
}  // namespace filewin::testing
