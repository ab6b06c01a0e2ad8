/*
 * Checks how a file entry becomes text and how whole windows of entries reach the screen,
 * including title lines, the mouse bar and partial refreshes. The first tests call entry_text
 * directly; the later ones draw and read back characters and attributes from the screen. Entries
 * belong to the fixture's vector and the window only points at them, so a test can alter an entry
 * in place and draw again. Column positions follow from the entry widths: 15 in normal mode, 39 in
 * two columns and 78 in one column.
 */
#include "filewin/display_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "filewin/display_fixture.h"
#include "filewin/display_frame.h"
#include "filewin/mouse_bar.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

using testing::DisplayTest;
using testing::make_entry;

// DOS packs a date as years since 1980, month and day, so 14 stands for 1994. In the times the
// seconds count in steps of two, so 15 means 30 seconds.
constexpr dos::DosDate kDate = (14 << 9) | (3 << 5) | 7;       // 1994-03-07
constexpr dos::DosTime kAfternoon = (14 << 11) | (5 << 5) | 15;  // 14:05:30
constexpr dos::DosTime kMorning = 9 << 11;                       // 09:00:00

std::string repeat(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

// Each mode has its own number format. The one-column view also shows allocated space, rounded up
// to whole clusters: 1234 bytes take one cluster of 4096.
TEST_F(DisplayTest, EntryTextInEachDisplayMode) {
  DriveInfo drive;
  drive.bytes_per_cluster = 4096;
  const FileEntry file = make_entry("README.TXT", 0, 1234, kDate, kAfternoon,
                                    dos::kAttrReadOnly | dos::kAttrArchive);
  const FileEntry dir = make_entry("SUB", 1, 0, kDate, kMorning, dos::kAttrDirectory | kAttrTagged);
  // These two sizes sit on either side of a limit in the two-column view. 999998 is written out in
  // full, while 999999 is divided by 1024 and cut to 976k.
  const FileEntry big = make_entry("BIG.DAT", 2, 999999, kDate, kAfternoon);
  const FileEntry below = make_entry("BIG.DAT", 3, 999998, kDate, kMorning);
  // Too large for either size field in bytes. The one-column view shows 300 * 1024 * 1024 =
  // 314572800K, the narrower two-column field 300G.
  const FileEntry huge = make_entry("HUGE.IMG", 4, 300ULL << 30, kDate, kMorning);  // 300 GB
  const struct {
    DisplayMode mode;
    const FileEntry* entry;
    std::string text;
  } cases[] = {
      {DisplayMode::kNormal, &file, "  README.TXT   "},
      {DisplayMode::kNormal, &dir, "\x1a SUB\\         "},
      {DisplayMode::kOneColumn, &file,
       "  README.TXT         1234       4096    3/07/94    2:05:30 pm   R . . A       "},
      {DisplayMode::kOneColumn, &dir,
       "\x1a SUB\\              <DIR>      <DIR>    3/07/94    9:00:00 am   . . . . DIR   "},
      {DisplayMode::kOneColumn, &huge,
       "  HUGE.IMG     314572800K 314572800K    3/07/94    9:00:00 am   . . . .       "},
      {DisplayMode::kTwoColumns, &big, "  BIG.DAT        976k  3/07/94  2:05p  "},
      {DisplayMode::kTwoColumns, &below, "  BIG.DAT      999998  3/07/94  9:00a  "},
      {DisplayMode::kTwoColumns, &dir, "\x1a SUB\\          <DIR>  3/07/94  9:00a  "},
      {DisplayMode::kTwoColumns, &huge, "  HUGE.IMG       300G  3/07/94  9:00a  "},
  };
  for (const auto& c : cases) {
    FileWindow w;
    w.display_mode = c.mode;
    w.drive = &drive;
    w.entry_count = 1;
    // The layout sets column_width from the display mode, and the size check below relies on it.
    compute_layout(w);
    const std::string text = entry_text(w, *c.entry, false);
    EXPECT_EQ(text, c.text) << c.entry->name << " mode " << static_cast<int>(c.mode);
    // The text must fill its column exactly, so that drawing it covers whatever stood there
    // before.
    EXPECT_EQ(text.size(), w.column_width);
  }
}

// The extension starts at a fixed offset of 11, after two marker columns, eight for the name and a
// space. A directory's backslash follows the extension, and \"..\" is kept whole although it
// contains dots.
TEST_F(DisplayTest, NameExtColumnsSplitAtTheDotButNotDotNames) {
  FileWindow w;
  const struct {
    const char* name;
    std::uint8_t attributes;
    const char* text;
  } cases[] = {
      {"AUTOEXEC.BAT", 0, "  AUTOEXEC BAT "},
      {"A.B", 0, "  A        B   "},
      {"NOEXT", 0, "  NOEXT        "},
      {"..", dos::kAttrDirectory, "  ..\\          "},
      {"DIR.X", dos::kAttrDirectory, "  DIR      X\\  "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(entry_text(w, make_entry(c.name, 0, 0, 0, 0, c.attributes), true), c.text) << c.name;
}

TEST_F(DisplayTest, RemovedEntryKeepsTheColumnsInLine) {
  FileWindow& w = use_names({"A", "B", "C", "D", "E", "F"}, DisplayMode::kTwoColumns);
  // The window's entry count stays 6, so the layout keeps three rows per column. The empty name
  // has to be drawn as a blank of full width; if it were skipped, the entries after it would move
  // up.
  entries[1].name[0] = '\0';  // removed, awaiting compaction
  draw_window(false);
  EXPECT_EQ(entry_text(w, entries[1], false), repeat(' ', 39));
  // A B C in the first column, D E F from column 40 on every row.
  EXPECT_EQ(::test::row_text(7, 40, 3), "  D");
  EXPECT_EQ(::test::row_text(8, 1, 39), repeat(' ', 39));
  EXPECT_EQ(::test::row_text(8, 40, 3), "  E");
}

TEST_F(DisplayTest, WindowOfTwelveEntriesFillsFourColumns) {
  use_entries(12);
  // Both tagged and a directory, so the entry shows the tag mark and the backslash at once.
  entries[4].attributes = kAttrTagged | dos::kAttrDirectory;
  ui::clear_screen();
  draw_window(true);
  // Three rows per column: 0 1 2 / 3 4 5 / 6 7 8 / 9 10 11.
  EXPECT_EQ(::test::row_text(7),
            "\xb3  F000           F003           F006           F009" + repeat(' ', 27) + "\xb3");
  EXPECT_EQ(::test::row_text(8, 16, 15), "\x1a F004\\" + repeat(' ', 8));
  EXPECT_EQ(::test::row_text(9, 31, 15), "  F008         ");
  // Rows below the last entry are blanked between the borders, down to the end of the window on
  // row 23.
  EXPECT_EQ(::test::row_text(10), "\xb3" + repeat(' ', 78) + "\xb3");
  EXPECT_EQ(::test::row_text(23), "\xb3" + repeat(' ', 78) + "\xb3");
  EXPECT_EQ(attr_at(7, 1), role_attr(ui::kRoleHighlighted));  // the cursor entry
  EXPECT_EQ(attr_at(7, 16), role_attr(ui::kRoleNormal));
  EXPECT_EQ(attr_at(8, 16), role_attr(ui::kRoleTagged));
  EXPECT_EQ(attr_at(7, 0), role_attr(ui::kRoleBackground));
  // Drawing switches roles for highlights, tags and borders, and must leave the normal one
  // selected for whatever is written next.
  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);

  // The tagged directory under the cursor is highlighted, not tagged.
  current_window().cursor = 4;
  // Changing the cursor field draws nothing by itself; this call repaints the entry. With false it
  // returns to the tagged attribute, not to the normal one.
  show_cursor_entry(true);
  EXPECT_EQ(attr_at(8, 16), role_attr(ui::kRoleHighlighted));
  EXPECT_EQ(::test::row_text(8, 16, 8), "\x1a F004\\ ");
  show_cursor_entry(false);
  EXPECT_EQ(attr_at(8, 16), role_attr(ui::kRoleTagged));
}

TEST_F(DisplayTest, EmptyWindowShowsNoFiles) {
  FileWindow& w = use_entries(0);
  ui::clear_screen();
  draw_window(true);
  EXPECT_EQ(::test::row_text(8, kNoFilesColumn, 9), "No files!");
  EXPECT_EQ(attr_at(8, kNoFilesColumn), role_attr(ui::kRoleHighlighted));
  // The flag that highlights the cursor entry works on the message too, as an empty window has no
  // entry to carry the highlight.
  draw_window(false);
  EXPECT_EQ(attr_at(8, kNoFilesColumn), role_attr(ui::kRoleNormal));

  w.entry_rows = 1;  // a one-row window has it on that row
  ui::clear_screen();
  show_cursor_entry(true);
  EXPECT_EQ(::test::row_text(7, kNoFilesColumn, 9), "No files!");
}

TEST_F(DisplayTest, TitleLinesAndMouseBar) {
  app::settings().use_mouse = 1;
  FileWindow& w = use_entries(3);
  draw_frame();
  draw_window(true);
  // A single plain window puts its bar on the frame's bottom line.
  EXPECT_EQ(::test::row_text(6, 56, 23), "\xb5 Root Parent \x1b \x18 \x19 \x1a \xc6");

  draw_mouse_bar(6, false);
  // Taking the bar away restores the frame line beneath it, including the junction at column 56 +
  // 5 = 61 where the vertical line above meets it.
  EXPECT_EQ(::test::row_text(6, 56, 23), repeat('\xcd', 5) + "\xcf" + repeat('\xcd', 17));

  // Show All Dirs: the title carries the drive only, Show Sub Dirs the path.
  w.top_row = 7;
  // The title takes row 7, so the entries start one row lower and lose one row. The mouse bar
  // moves from the frame line to this title line.
  w.first_entry_row = 8;
  w.entry_rows = 16;
  w.multi_directory_mode = MultiDirectoryMode::kAllDirs;
  draw_window(true);
  EXPECT_EQ(::test::row_text(7, 0, 12), "\xc6\xb5 C:\\... \xc6\xcd");
  EXPECT_EQ(::test::row_text(7, 56, 23), "\xb5 Root Parent \x1b \x18 \x19 \x1a \xc6");
  EXPECT_EQ(::test::row_text(2, 14, 7), "C:\\WORK");  // the cursor entry's directory
  w.multi_directory_mode = MultiDirectoryMode::kSubDirs;
  draw_window(true);
  EXPECT_EQ(::test::row_text(7, 0, 15), "\xc6\xb5 C:\\WORK... \xc6");

  const struct {
    int column;
    ui::KeyCode key;
  } clicks[] = {{56, 0},  {57, 0},   {58, 134}, {61, 134}, {62, 0},   {63, 142}, {68, 142},
                {69, 0},  {70, 150}, {71, 0},   {72, 152}, {74, 153}, {76, 151}, {77, 0}};
  // The columns test the first and last letter of both words. Root answers from 58 to 61 and
  // Parent from 63 to 68, while the gaps and the ends of the bar give 0.
  for (const auto& c : clicks) EXPECT_EQ(mouse_bar_key(c.column), c.key) << c.column;
}

// The argument of refresh_windows chooses between drawing all windows (false) and only those with
// a pending redraw (true). The first call below puts both windows on the screen as a starting
// point.
TEST_F(DisplayTest, RefreshDrawsOnlyChangedWindowsAndCompactsThem) {
  // Two windows: the current one on rows 8-15 (title on 7), another on 17-23.
  std::vector<FileEntry> other = {make_entry("OTHER1", 0), make_entry("OTHER2", 1)};
  FileWindow& w = use_names({"A", "GONE", "C"});
  w.top_row = 7;
  w.first_entry_row = 8;
  w.entry_rows = 8;
  w.selected_files = 3;
  FileWinState& files = filewin_state();
  files.window_count = 2;
  files.current_index = 0;
  FileWindow& second = files.ring[1];
  second = testing::window_over(other);
  std::strcpy(second.path, "D:\\");
  second.top_row = 16;
  second.first_entry_row = 17;
  second.entry_rows = 7;
  ui::clear_screen();
  refresh_windows(false);
  EXPECT_EQ(::test::row_text(16, 0, 8), "\xc6\xb5 D:\\ \xc6");
  EXPECT_EQ(::test::row_text(17, 1, 8), "  OTHER1");
  // The second window has a cursor entry as well, but only the current window shows it
  // highlighted.
  EXPECT_EQ(attr_at(17, 1), role_attr(ui::kRoleNormal));  // not the current window
  EXPECT_EQ(attr_at(8, 1), role_attr(ui::kRoleHighlighted));

  entries[1].name[0] = '\0';
  // Emptying the name only marks the entry as removed. This flag makes the refresh close the gap,
  // lower the count to 2 and then clear the flag.
  w.pending_redraw = kPendingCompact;
  ui::put_string_at("MARK", 17, 3);  // must survive: that window did not change
  refresh_windows(true);
  EXPECT_EQ(w.entry_count, 2);
  EXPECT_EQ(w.pending_redraw, 0);
  // Two entries now share one row of the five columns.
  EXPECT_EQ(::test::row_text(8, 1, 30), "  A" + repeat(' ', 12) + "  C" + repeat(' ', 12));
  EXPECT_EQ(::test::row_text(9, 1, 78), repeat(' ', 78));
  EXPECT_EQ(::test::row_text(17, 3, 4), "MARK");

  // A full refresh draws the unchanged window too, so the mark is now overwritten by the name
  // OTHER1.
  refresh_windows(false);
  EXPECT_EQ(::test::row_text(17, 3, 4), "OTHE");
}

TEST_F(DisplayTest, RefreshWithNothingChangedKeepsTheMouseBar) {
  FileWindow& w = use_names({"A", "B"});
  w.top_row = 7;
  w.first_entry_row = 7;
  w.entry_rows = 17;
  app::settings().use_mouse = 1;
  ui::clear_screen();
  refresh_windows(false);
  const std::string bar = ::test::row_text(6, 56, 23);
  // Makes sure that the bar was there at first; without this, two equally empty lines would pass
  // the comparison below.
  EXPECT_NE(bar.find("Root Parent"), std::string::npos);
  refresh_windows(true);
  EXPECT_EQ(::test::row_text(6, 56, 23), bar);
}

}  // namespace
}  // namespace filewin
