// Set File Date/Time over real files: the box as it opens, typed stamps
// read back from the disk, invalid values, files that cannot be opened,
// and a second window of the directory showing the new stamp.
#include "fileops/date_time.h"

#include <algorithm>

#include "app/app_state.h"
#include "filewin/display_entries.h"
#include "filewin/layout.h"
#include "filewin/status_line.h"
#include "tests/fileops/fileops_fixture.h"
#include "ui/interrupts.h"
#include "support/screen_text.h"

namespace fileops::testing {
namespace {

// Packs a DOS date: years since 1980 from bit 9, month from bit 5, day in the low five bits.
// 2024-03-07 gives 44<<9 | 3<<5 | 7 = 0x5867. Nothing is range-checked, so a month above 15 or a
// day above 31 would spill into the neighbouring field.
constexpr dos::DosDate date_of(int year, int month, int day) {
  return static_cast<dos::DosDate>(((year - 1980) << 9) | (month << 5) | day);
}
// DOS time counts seconds in units of two, so the lowest bit is lost: 13:05:08 packs to 0x68A4,
// and 31 seconds gives the same value as 30.
constexpr dos::DosTime time_of(int hour, int minute, int second) {
  return static_cast<dos::DosTime>((hour << 11) | (minute << 5) | (second / 2));
}

// The host DOS with a clock that stands still.
class StillClock : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosDate today() override { return date_of(2024, 3, 7); }
  dos::DosTime now() override { return time_of(13, 5, 8); }
};

class DateTimeTest : public FileOpsFixture {
 protected:
  // The base set-up has to come first, as the clock is laid over the DOS it leaves in place. The
  // box takes its opening values from this clock, which makes them predictable.
  void SetUp() override {
    FileOpsFixture::SetUp();
    wrap_dos<StillClock>();
  }
  static void date_current() { choose({"Files", "Set File Date/Time", "Current file"}); }
  static void date_tagged() { choose({"Files", "Set File Date/Time", "Tagged files"}); }
  // The stamp of a file as a directory search finds it.
  static std::pair<dos::DosDate, dos::DosTime> stamp_of(const char* path) {
    // The search goes to the disk and not to a window's entries, so the two can be compared. Mask
    // 0x37 holds the DOS attribute bits up to 0x20 except the volume label (0x08), so hidden and
    // system files and directories are found too. A failed search is reported by EXPECT, because
    // ASSERT cannot be used in a function that returns a value.
    dos::FindData found;
    EXPECT_TRUE(dos::dos().find_first(path, 0x37, found).ok()) << path;
    dos::dos().find_close(found);
    return {found.date, found.time};
  }
};

TEST_F(DateTimeTest, BoxShowsTheClockAndEscChangesNothing) {
  read_first_window();
  put_cursor_on("BETA.TXT");
  const auto before = stamp_of("C:\\BETA.TXT");
  // Row 11 lies under the box, so it is saved before the command draws over it.
  const std::string under = ui::test::Snapshot{ui::screen()}.row(11);
  ui::test::feed({"\x1b"});
  date_current();
  // One key chunk gives one snapshot, taken with the box open. ASSERT stops the test here, since
  // the next line indexes the list.
  ASSERT_EQ(ui::test::key_feed().snapshots.size(), 1u);
  const ui::test::Snapshot& shot = ui::test::key_feed().snapshots[0];
  EXPECT_NE(shot.row(9, 20, 38).find("Set File(s) Date/Time"), std::string::npos);
  EXPECT_EQ(shot.row(11, 34, 23), "MM/DD/YY HH:MM:SS Am/Pm");
  EXPECT_EQ(shot.row(13, 21, 12), "BETA.TXT    ");
  // The clock's 13:05:08 appears in 12-hour form as 1:05:08 with P; month and hour are padded with
  // a blank, not a zero.
  EXPECT_EQ(shot.row(13, 34, 8), " 3/07/24");
  EXPECT_EQ(shot.row(13, 43, 8), " 1:05:08");
  EXPECT_EQ(shot.row(13, 54, 1), "P");
  EXPECT_EQ(shot.row(15, 30, 17), "Press ESC to quit");
  EXPECT_EQ(stamp_of("C:\\BETA.TXT"), before);
  // The box is gone and the screen under it back.
  EXPECT_EQ(ui::test::Snapshot{ui::screen()}.row(11), under);
}

TEST_F(DateTimeTest, TypedStampsReachTheDiskAndBothWindows) {
  struct Case {
    const char* time;
    const char* am_pm;
    dos::DosTime stored;
  };
  // Twelve is the special hour: 12 P stays 12 and 12 A becomes 0, while 9 p becomes 9 + 12 = 21.
  // The letter is accepted in either case.
  const Case cases[] = {
      {"12:00:00", "P", time_of(12, 0, 0)},   // noon
      {"12:00:00", "A", time_of(0, 0, 0)},    // midnight
      {"10:15:31", "a", time_of(10, 15, 30)}, // odd seconds round down
      {" 9:59:58", "p", time_of(21, 59, 58)},
  };
  // 0x21 is read-only plus archive: dating must work on a read-only file and leave both bits as
  // they were.
  ASSERT_TRUE(dos::dos().set_attributes("C:\\ALPHA.TXT", 0x21).ok());
  read_first_window();
  open_second_window();
  current().display_mode = filewin::DisplayMode::kOneColumn;
  // The layout depends on the display mode, so it is computed again before any cell position is
  // asked for.
  filewin::compute_layout(current());
  tag({"ALPHA.TXT", "GAMMA.DOC"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ui::test::feed_reset();
    ui::test::feed({"01/01/90\r", std::string(c.time) + "\r", std::string(c.am_pm) + "\r"});
    date_tagged();
    const dos::DosDate day = date_of(1990, 1, 1);
    for (const char* path : {"C:\\ALPHA.TXT", "C:\\GAMMA.DOC"})
      EXPECT_EQ(stamp_of(path), std::make_pair(day, c.stored)) << path;
    EXPECT_NE(stamp_of("C:\\BETA.TXT").first, day);
    EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x21);
    // The second window is current and slot 0 holds the first; one command has to update the
    // entries of both.
    for (const filewin::FileWindow* w : {&current(), &slot(0)}) {
      EXPECT_EQ(entry(*w, "ALPHA.TXT").date, day);
      EXPECT_EQ(entry(*w, "ALPHA.TXT").time, c.stored);
      EXPECT_EQ(entry(*w, "GAMMA.DOC").time, c.stored);
    }
    // The tags outlast the command, which is why the next case can run without tagging again.
    EXPECT_TRUE(filewin::entry_tagged(entry(current(), "ALPHA.TXT")));
  }
  // The window in Extra File Info shows the new date at once.
  const int index = index_of(current(), "ALPHA.TXT");
  ASSERT_TRUE(filewin::entry_visible(current(), index));
  const filewin::EntryCell cell = filewin::entry_cell(current(), index);
  const std::string shown = ui::test::Snapshot{ui::screen()}.row(cell.row);
  EXPECT_NE(shown.find(" 1/01/90"), std::string::npos) << shown;
}

TEST_F(DateTimeTest, InvalidValuesEndTheCommandWithTheirMessage) {
  struct Case {
    const char* date;
    const char* time;
    const char* message;
    const char* silent;
  };
  // The second case has both a bad date and a bad time, and only the date is reported. In the
  // third, 13 is refused because the hour is typed in 12-hour form.
  const Case cases[] = {
      {"13/01/90", "10:00:00", "Invalid Date!", "Invalid Time!"},
      {"02/30/9x", "99:00:00", "Invalid Date!", "Invalid Time!"},
      {"01/01/90", "13:00:00", "Invalid Time!", "Invalid Date!"},
  };
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  const auto before = stamp_of("C:\\ALPHA.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ui::test::feed_reset();
    // The last Esc is there to close the message box.
    ui::test::feed({std::string(c.date) + "\r", std::string(c.time) + "\r", "A\r", "\x1b"});
    date_current();
    EXPECT_TRUE(box_showed(c.message));
    EXPECT_FALSE(box_showed(c.silent));
    EXPECT_EQ(stamp_of("C:\\ALPHA.TXT"), before);
  }
}

TEST_F(DateTimeTest, AnEmptiedFieldEndsTheCommand) {
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  const auto before = stamp_of("C:\\ALPHA.TXT");
  // Blanks typed over the date leave the field empty.
  ui::test::feed({"        \r"});
  date_current();
  EXPECT_EQ(stamp_of("C:\\ALPHA.TXT"), before);
  // A single snapshot shows that neither the time field nor a message box waited for a key after
  // the date.
  EXPECT_EQ(ui::test::key_feed().snapshots.size(), 1u);
}

TEST_F(DateTimeTest, EscInTheTimeOrAmPmFieldChangesNothing) {
  read_first_window();
  tag({"ALPHA.TXT", "GAMMA.DOC"});
  const auto alpha = stamp_of("C:\\ALPHA.TXT");
  const auto gamma = stamp_of("C:\\GAMMA.DOC");
  const dos::DosDate shown = entry(current(), "ALPHA.TXT").date;
  const std::string under = ui::test::Snapshot{ui::screen()}.row(13);
  const std::initializer_list<std::string> typed[] = {
      {"01/01/90\r", "\x1b"},                 // in the time field
      {"01/01/90\r", "10:00:00\r", "\x1b"},  // in the Am/Pm field
  };
  for (const std::initializer_list<std::string>& keys : typed) {
    SCOPED_TRACE(keys.size());
    ui::test::feed_reset();
    ui::test::feed(keys);
    date_tagged();
    // An empty feed proves that the command read as far as the Esc, so it ended in the intended
    // field and not earlier.
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    EXPECT_EQ(ui::test::key_feed().snapshots.size(), keys.size());  // no message after
    EXPECT_EQ(stamp_of("C:\\ALPHA.TXT"), alpha);
    EXPECT_EQ(stamp_of("C:\\GAMMA.DOC"), gamma);
    EXPECT_EQ(entry(current(), "ALPHA.TXT").date, shown);
    EXPECT_EQ(ui::test::Snapshot{ui::screen()}.row(13), under);  // the box is closed
  }
}

// Notes what the left status field shows as each file is opened to be
// dated, and presses Ctrl-Break at the open numbered `break_at` (from 1).
class WatchedDos : public StillClock {
 public:
  using StillClock::StillClock;
  // The status text is noted before the open is passed on. The count already includes this open,
  // so `break_at` 1 means the first file and 0 never matches. The open still goes ahead after a
  // break, so that file is dated and the command stops before the next one.
  dos::DosResult<int> open_file(std::string_view path, dos::OpenMode mode) override {
    shown.push_back(::test::row_text(ui::screen().screen_rows - 1, filewin::kStatusLeftColumn,
                                     filewin::kStatusFieldWidth));
    if (static_cast<int>(shown.size()) == break_at) ui::break_handler();
    return target().open_file(path, mode);
  }
  std::vector<std::string> shown;
  int break_at = 0;
};

TEST_F(DateTimeTest, StatusNamesEachFileAndABreakStopsBeforeTheNext) {
  struct Case {
    int break_at;
    const char* interrupt_answer;  // nullptr: no break
    std::vector<std::string> dated;
  };
  // Answering y stops the command, N lets it go on through all the files, and Enter alone counts
  // as yes.
  const Case cases[] = {
      {0, nullptr, {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}},
      {1, "y", {"ALPHA.TXT"}},
      {1, "N", {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}},
      {2, "\r", {"ALPHA.TXT", "BETA.TXT"}},
  };
  read_first_window();
  app::app().screen_ready = true;
  // WatchedDos inherits the still clock, so the default time does not change. The reference is
  // kept to set `break_at` anew for each case.
  WatchedDos& watched = wrap_dos<WatchedDos>();
  tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
  // Stamps stay on the disk between cases. The first case dates all three files 1991; with the
  // same year in the second, BETA.TXT would seem dated although the break came before it.
  int year = 1990;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.break_at);
    ++year;  // a stamp of its own for each case
    const dos::DosDate day = date_of(year, 5, 1);
    watched.shown.clear();
    watched.break_at = c.break_at;
    ui::test::feed_reset();
    // Enter alone in the time and Am/Pm fields accepts the values offered there.
    ui::test::feed({" 5/01/" + std::to_string(year % 100) + "\r", "\r", "\r"});
    if (c.interrupt_answer != nullptr) ui::test::feed({c.interrupt_answer});
    date_tagged();
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    EXPECT_EQ(box_showed("Interrupt? (Y/n): "), c.interrupt_answer != nullptr);
    std::vector<std::string> shown;
    for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}) {
      const bool dated = std::find(c.dated.begin(), c.dated.end(), name) != c.dated.end();
      // Comparing two truth values checks both directions: files in the list must carry the new
      // date, and the others must not.
      EXPECT_EQ(stamp_of(("C:\\" + std::string(name)).c_str()).first == day, dated) << name;
      EXPECT_EQ(entry(current(), name).date == day, dated) << name;
      if (!dated) continue;
      shown.push_back(std::string("Dating ") + name);
      // The screen field is read at its full width, so the expected text is padded with blanks to
      // match.
      shown.back().resize(filewin::kStatusFieldWidth, ' ');
    }
    // This also fixes the order of the opens and shows that no file after the break was opened.
    EXPECT_EQ(watched.shown, shown);
    // The status field must be blank again at the end, whether the command ran through or was
    // broken off.
    EXPECT_EQ(::test::row_text(ui::screen().screen_rows - 1, filewin::kStatusLeftColumn,
                               filewin::kStatusFieldWidth),
              std::string(filewin::kStatusFieldWidth, ' '));
  }
  // The breaks went through the shared ui handler, so its state is reset before another test runs.
  ui::interrupts_reset();
}

TEST_F(DateTimeTest, FilesThatCannotBeOpenedAreReportedAndTheOthersDated) {
  read_first_window();
  tag({"ALPHA.TXT", "BETA.TXT"});
  // Only the first open fails, which is the one for ALPHA.TXT; BETA.TXT then opens normally.
  faulty_dos().fail_open(1, dos::kErrAccess);
  ui::test::feed({"06/15/95\r", "\r", "\r", "\x1b"});
  date_tagged();
  EXPECT_TRUE(box_showed("Unable to set Date/Time for ALPHA.TXT: Permission denied"));
  EXPECT_NE(stamp_of("C:\\ALPHA.TXT").first, date_of(1995, 6, 15));
  // The window entry must keep its old date as well, or it would show a stamp the disk does not
  // have.
  EXPECT_NE(entry(current(), "ALPHA.TXT").date, date_of(1995, 6, 15));
  EXPECT_EQ(stamp_of("C:\\BETA.TXT").first, date_of(1995, 6, 15));
  EXPECT_EQ(entry(current(), "BETA.TXT").date, date_of(1995, 6, 15));
}

TEST_F(DateTimeTest, DirectoryCannotBeDated) {
  read_first_window();
  put_cursor_on("SUB");
  const dos::DosDate before = entry(current(), "SUB").date;
  ui::test::feed({"06/15/95\r", "\r", "\r", "\x1b"});
  date_current();
  // The text is matched only up to the colon, which leaves the reason for the failure open.
  EXPECT_TRUE(box_showed("Unable to set Date/Time for SUB: "));
  EXPECT_EQ(entry(current(), "SUB").date, before);
}

}  // namespace
}  // namespace fileops::testing
