// The Date/Time dialog driven by typed keys, Today, by Name and the mask
// commands over a real directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filewin/tagging.h"
#include "tests/filewin/ring_fixture.h"
#include "ui/date_text.h"
#include "ui/prompts.h"

namespace filewin::testing {
namespace {

// DOS times count seconds in steps of two, so 29 stands for 58. The initial upper limit of
// 11:59:59 P has to include this time.
constexpr dos::DosTime kLastSecond = (23 << 11) | (59 << 5) | 29;  // 23:59:58
// The year is counted from 1980, so 9 is 1989; month and day fill the lower nine bits.
constexpr dos::DosDate kJan5th1989 = (9 << 9) | (1 << 5) | 5;

class TaggingDialogTest : public RingFixture {
 protected:
  void SetUp() override {
    RingFixture::SetUp();
    // Two files lie at the very ends of today, 23:59:58 and midnight, so a range that misses
    // either end shows. Packed dates compare as plain numbers, which puts today - 1 before the
    // range.
    today = dos::dos().today();
    // ALPHA.TXT, BETA.TXT, GAMMA.DOC, SUB in name order.
    set_stamp(0, today, kLastSecond);
    set_stamp(1, today - 1, kLastSecond);
    set_stamp(2, today, 0);
  }
  void TearDown() override {
    RingFixture::TearDown();
  }
  // Changes the entry in memory; the file on disk keeps its own date.
  static void set_stamp(int index, dos::DosDate date, dos::DosTime time) {
    FileEntry& e = current_window().entries[index];
    e.date = date;
    e.time = time;
  }
  static std::vector<std::string> tagged_names() {
    std::vector<std::string> out;
    const FileWindow& w = current_window();
    for (int k = 0; k < w.entry_count; ++k)
      if (entry_tagged(w.entries[k])) out.emplace_back(w.entries[k].name);
    return out;
  }
  dos::DosDate today = 0;
};

TEST_F(TaggingDialogTest, TodayTagsOnlyFilesOfToday) {
  tag_today();
  EXPECT_EQ(tagged_names(), (std::vector<std::string>{"ALPHA.TXT", "GAMMA.DOC"}));
  EXPECT_EQ(current_window().tagged_files, 2);
  EXPECT_EQ(current_window().tagged_bytes, 5u);
}

TEST_F(TaggingDialogTest, InitialTextsTagEveryFileOfToday) {
  // One Enter for each of the six fields, date, time and Am/Pm of both ends, accepts the texts the
  // dialog starts with.
  ui::test::feed({"\r", "\r", "\r", "\r", "\r", "\r"});
  tag_by_date_time();
  EXPECT_EQ(tagged_names(), (std::vector<std::string>{"ALPHA.TXT", "GAMMA.DOC"}));
  ASSERT_FALSE(ui::test::key_feed().snapshots.empty());
  const ui::test::Snapshot& shot = ui::test::key_feed().snapshots[0];
  EXPECT_NE(shot.row(9).find("Tag by Date/Time"), std::string::npos);
  // The heading starts at column 30, which puts the dates at 30, the times at 39 and the single
  // Am/Pm letter at 50, under the slash.
  EXPECT_EQ(shot.row(11, 30, 23), "MM/DD/YY HH:MM:SS Am/Pm");
  EXPECT_EQ(shot.row(13, 25, 4), "From");
  EXPECT_EQ(shot.row(13, 30, 8), ui::date_text(today));
  EXPECT_EQ(shot.row(13, 39, 8), "12:00:00");
  EXPECT_EQ(shot.row(15, 39, 8), "11:59:59");
  EXPECT_EQ(shot.row(15, 50, 1), "P");
  EXPECT_EQ(shot.row(17, 30, 17), "Press ESC to Quit");
}

TEST_F(TaggingDialogTest, InvalidValueIsReportedAndTheTextsKept) {
  // Month 13 does not exist, and hour 00 is refused because the times are on a 12-hour clock. The
  // wrong date does not keep the wrong time from being reported.
  ui::test::feed({"13/01/89\r", "\r", "\r", "\r", "00:30:00\r", "\r", "\x1b", "\x1b"});
  tag_by_date_time();
  EXPECT_TRUE(box_showed("Invalid from date"));
  EXPECT_TRUE(box_showed("Invalid to time"));
  EXPECT_FALSE(box_showed("Invalid from time"));
  EXPECT_TRUE(tagged_names().empty());
  EXPECT_EQ(tagging_state().fields[kFieldFromDate], "13/01/89");
  EXPECT_EQ(tagging_state().fields[kFieldToTime], "00:30:00");
}

TEST_F(TaggingDialogTest, BlankBeforeTheMonthReadsAsZero) {
  // Noon lies between 12:00:00 A and 11:59:59 P of the one day asked for; the other two files are
  // dated today and stay out.
  set_stamp(1, kJan5th1989, 12 << 11);
  ui::test::feed({" 1/05/89\r", "\r", "\r", "01/05/89\r", "\r", "\r"});
  tag_by_date_time();
  EXPECT_EQ(tagged_names(), std::vector<std::string>{"BETA.TXT"});
  EXPECT_EQ(tagging_state().range.from_date, kJan5th1989);
  EXPECT_EQ(tagging_state().range.from_time, 0);  // 12:00:00 A is midnight
  // The stored text is written anew from the value, with a zero in place of the blank.
  EXPECT_EQ(tagging_state().fields[kFieldFromDate], "01/05/89");
}

TEST_F(TaggingDialogTest, EscOrAnEmptyFieldEndsTheDialog) {
  // This cell lies under the F of "From", so it shows whether the box has put back what it
  // covered.
  const ui::Cell under_box = ui::screen().cells[13 * ui::kScreenColumns + 25];
  ui::test::feed({"\r", "\x1b"});
  tag_by_date_time();
  EXPECT_TRUE(tagged_names().empty());
  ui::test::feed({"\r", "\r", " \r"});  // the Am/Pm field blanked
  tag_by_date_time();
  EXPECT_TRUE(tagged_names().empty());
  // The blanked input ended the dialog without replacing the stored letter.
  EXPECT_EQ(tagging_state().fields[kFieldFromAmPm], "A");
  // The box is gone again.
  EXPECT_EQ(ui::screen().cells[13 * ui::kScreenColumns + 25], under_box);
}

TEST_F(TaggingDialogTest, ByNameTurnsThePatternToUpperCase) {
  ui::test::feed({"*.txt\r"});
  tag_by_name();
  EXPECT_EQ(tagged_names(), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT"}));
  ui::test::feed({"\x1b"});
  tag_by_name();
  EXPECT_EQ(current_window().tagged_files, 2);
}

TEST_F(TaggingDialogTest, MaskCommandsReadTheWindowAgain) {
  // The tag is set so that its loss shows when the window is read again.
  toggle_tag(0);
  ui::test::feed({"*.txt\r"});
  enter_file_mask();
  EXPECT_STREQ(current_window().mask, "*.TXT");
  EXPECT_EQ(names(current_window()), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT"}));
  EXPECT_EQ(current_window().tagged_files, 0);
  invert_mask();
  EXPECT_EQ(current_window().mask_polarity, 0);
  // With polarity 0 the window lists what does not match *.TXT, directories included.
  EXPECT_EQ(names(current_window()), (std::vector<std::string>{"GAMMA.DOC", "SUB"}));
  clear_mask();
  EXPECT_STREQ(current_window().mask, "");
  EXPECT_EQ(current_window().mask_polarity, 1);
  EXPECT_EQ(names(current_window()).size(), 4u);
}

}  // namespace
}  // namespace filewin::testing
