// Tagging in a window of in-memory entries: the keys, ranges, the tagged
// cursor jumps, the criteria and the command scope.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_state.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "filewin/tagging.h"
#include "tests/filewin/entry_fixture.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "support/program_reset.h"

namespace filewin::testing {
namespace {

class TaggingKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    ui::set_hangup_hook([] {});
    entries = {
        make_entry("A.TXT", 0, 100, 0, 0, dos::kAttrArchive),
        make_entry("B.BAK", 1, 20),
        make_entry("DIR", 2, 0, 0, 0, dos::kAttrDirectory),
        make_entry("C.TXT", 3, 3, 0, 0, dos::kAttrArchive),
        make_entry("D.DOC", 4, 4000),
    };
    FileWindow& w = current_window();
    // The window works on the vector's own storage, so tags() sees what the commands change.
    // Growing the vector after this point would leave the window with a dangling pointer.
    w = window_over(entries);
    w.selected_files = static_cast<std::uint16_t>(entries.size());
    w.top_row = 7;
    w.first_entry_row = 7;
    w.height = 17;
    w.entry_rows = 17;
    compute_layout(w);
  }
  void TearDown() override {
    term::set_input_source(nullptr);
    ::test::reset_program_state();
  }
  static FileWindow& w() { return current_window(); }
  std::vector<bool> tags() const {
    std::vector<bool> out;
    for (const FileEntry& e : entries) out.push_back(entry_tagged(e));
    return out;
  }
  // Searches the snapshots taken while keys were fed instead of the screen, since the box can be
  // closed by the time a test asks. A text broken over two rows is not found.
  static bool box_showed(const std::string& text) {
    for (const ui::test::Snapshot& shot : ui::test::key_feed().snapshots)
      for (int r = 0; r < 25; ++r)
        if (shot.row(r).find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<FileEntry> entries;
};

TEST_F(TaggingKeysTest, PlusMinusAndF2TagThenMoveDown) {
  struct Step {
    ui::KeyCode key;
    int cursor_before;
    bool tagged_after;
    int cursor_after;
  };
  // The steps share one window, so tags carry over from step to step. D.DOC is tagged by Ctrl-T
  // and untagged again by '-', B.BAK and DIR are never tagged, and A.TXT with its 100 bytes
  // remains.
  const Step steps[] = {
      {'+', 0, true, 1},        {'+', 0, true, 1},          // already tagged: only moves
      {'-', 1, false, 2},       {ui::kKeyF2, 2, false, 3},  // a directory stays untagged
      {20, 4, true, 4},         {'-', 4, false, 4},         // Ctrl-T; the last entry keeps the cursor
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << s.key << " at " << s.cursor_before);
    w().cursor = static_cast<std::uint16_t>(s.cursor_before);
    EXPECT_TRUE(tag_key(s.key));
    EXPECT_EQ(entry_tagged(entries[static_cast<std::size_t>(s.cursor_before)]), s.tagged_after);
    EXPECT_EQ(w().cursor, s.cursor_after);
  }
  EXPECT_EQ(w().tagged_files, 1);
  EXPECT_EQ(w().tagged_bytes, 100u);
  // False means that the key is not a tagging key and nothing was done with it.
  EXPECT_FALSE(tag_key('x'));
}

TEST_F(TaggingKeysTest, RangesInvertAndUntagAllKeepTheTotals) {
  // The ends may come in either order and both belong to the range. Entries 1 to 4 without the
  // directory give 20 + 3 + 4000 = 4023 bytes.
  tag_range(4, 1, true);
  EXPECT_EQ(tags(), (std::vector<bool>{false, true, false, true, true}));
  EXPECT_EQ(w().tagged_files, 3);
  EXPECT_EQ(w().tagged_bytes, 4023u);
  tag_range(3, 3, false);
  EXPECT_EQ(w().tagged_files, 2);
  // B.BAK and D.DOC lose their tags, A.TXT and C.TXT gain them, and DIR stays untagged: 100 + 3 =
  // 103 bytes.
  invert_tags();
  EXPECT_EQ(tags(), (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(w().tagged_files, 2);
  EXPECT_EQ(w().tagged_bytes, 103u);
  untag_all();
  EXPECT_EQ(tags(), std::vector<bool>(5, false));
  EXPECT_EQ(w().tagged_files, 0);
  EXPECT_EQ(w().tagged_bytes, 0u);
}

TEST_F(TaggingKeysTest, GotoTaggedWrapsAndStaysOnALoneTag) {
  w().cursor = 1;
  goto_tagged(1);  // nothing tagged: nothing happens
  EXPECT_EQ(w().cursor, 1);
  toggle_tag(1);
  goto_tagged(1);
  EXPECT_EQ(w().cursor, 1);  // the one tag is under the cursor
  // Tagging by index leaves the cursor at 1. Had it moved to 4, the next forward search would wrap
  // to 1 instead of finding 4.
  toggle_tag(4);
  goto_tagged(1);
  EXPECT_EQ(w().cursor, 4);
  goto_tagged(1);
  EXPECT_EQ(w().cursor, 1);  // wrapped past the end
  goto_tagged(-1);
  EXPECT_EQ(w().cursor, 4);  // wrapped past the start
}

TEST_F(TaggingKeysTest, CriteriaTagOnlyMatchingFiles) {
  struct Case {
    TagCriterion criterion;
    std::vector<bool> tagged;
  };
  // kModified goes by the archive attribute, which A.TXT and C.TXT carry. D*.* fits the name DIR
  // too, so the last case shows that directories are passed over.
  const Case cases[] = {
      {{TagCriterionKind::kModified, {}, {}}, {true, false, false, true, false}},
      {{TagCriterionKind::kName, "*.TXT", {}}, {true, false, false, true, false}},
      {{TagCriterionKind::kName, "D*.*", {}}, {false, false, false, false, true}},  // not DIR
  };
  for (const Case& c : cases) {
    // tag_matching adds to the tags already there, so each case has to start without any.
    untag_all();
    tag_matching(c.criterion);
    EXPECT_EQ(tags(), c.tagged) << c.criterion.pattern;
  }
  // Already tagged entries are not counted twice.
  untag_all();
  toggle_tag(0);
  // A.TXT is tagged already and C.TXT adds 3 bytes to its 100. Counting A.TXT again would give
  // 203.
  tag_matching({TagCriterionKind::kModified, {}, {}});
  EXPECT_EQ(w().tagged_files, 2);
  EXPECT_EQ(w().tagged_bytes, 103u);
}

TEST_F(TaggingKeysTest, DateRangeComparesTimesOnlyOnEqualDates) {
  const dos::DosDate day = (9 << 9) | (5 << 5) | 5;  // 05/05/89
  // The range runs from 06:00 on one day to 08:00 on the next, both ends included. On the first
  // day the end time plays no part, so 0xFFFF passes there, while the day before fails however
  // late its time is.
  const TagDateRange range{day, 6 << 11, day + 1, 8 << 11};
  struct Case {
    dos::DosDate date;
    dos::DosTime time;
    bool in;
  };
  const Case cases[] = {
      {day, 6 << 11, true},     {day, (6 << 11) - 1, false}, {day - 1, 0xFFFF, false},
      {day + 1, 8 << 11, true}, {day + 1, (8 << 11) + 1, false}, {day, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    FileEntry e = make_entry("X", 0, 1, c.date, c.time);
    EXPECT_EQ(meets_criterion(e, {TagCriterionKind::kDateRange, {}, range}), c.in)
        << c.date << " " << c.time;
  }
}

TEST_F(TaggingKeysTest, CommandScopeChoosesCurrentFileOrTaggedFiles) {
  w().cursor = 3;
  std::optional<CommandScope> current = begin_file_command('C');
  ASSERT_TRUE(current);
  std::vector<int> visited;
  // For the current file the scope holds the cursor's entry and nothing else, so the loop visits 3
  // and stops.
  for (int k = current->first; in_command_scope(*current, k); ++k) visited.push_back(k);
  EXPECT_EQ(visited, std::vector<int>{3});

  // The key has to be waiting before the call, because the message box reads it. The command is
  // then given up by an exception, not by an empty result.
  ui::test::feed({"\x1b"});
  EXPECT_THROW((void)begin_file_command('T'), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("There are NO tagged files."));

  toggle_tag(1);
  toggle_tag(4);
  std::optional<CommandScope> tagged = begin_file_command('T');
  ASSERT_TRUE(tagged);
  visited.clear();
  // The loop tests the tags itself and does not rely on the scope to skip untagged entries between
  // 1 and 4.
  for (int k = tagged->first; in_command_scope(*tagged, k); ++k)
    if (entry_tagged(entries[static_cast<std::size_t>(k)])) visited.push_back(k);
  EXPECT_EQ(visited, (std::vector<int>{1, 4}));

  // Without entries there is no scope for either letter, and the tagged case returns empty instead
  // of throwing.
  w().entry_count = 0;
  EXPECT_FALSE(begin_file_command('C'));
  EXPECT_FALSE(begin_file_command('T'));
}

TEST_F(TaggingKeysTest, SelectTaggedKeepsOnlyTheTaggedFiles) {
  ui::test::feed({"\x1b"});
  EXPECT_THROW(select_tagged(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("There are NO tagged files."));
  toggle_tag(3);
  toggle_tag(4);
  w().cursor = 4;
  select_tagged();
  // The kept entries move to the front of the same storage. The vector still has five elements, so
  // entry_count tells how many of them count.
  ASSERT_EQ(w().entry_count, 2);
  EXPECT_STREQ(entries[0].name, "C.TXT");
  EXPECT_STREQ(entries[1].name, "D.DOC");
  EXPECT_EQ(w().selected_files, 2);
  EXPECT_EQ(w().tagged_files, 2);
  EXPECT_EQ(w().cursor, 1);  // limited to the last entry
}

TEST_F(TaggingKeysTest, EmptyWindowRefusesTheTagKeys) {
  w().entry_count = 0;
  // The keys still count as handled when there is nothing to tag, and neither the totals nor the
  // cursor change.
  EXPECT_TRUE(tag_key('+'));
  EXPECT_TRUE(tag_key(ui::kKeyF2));
  EXPECT_EQ(w().tagged_files, 0);
  EXPECT_EQ(w().cursor, 0);
}

}  // namespace
}  // namespace filewin::testing
