/*
 * Checks how adding or removing a file changes the windows that list its directory: their entries,
 * totals, cursor and redraw flags. The windows live in shared program state, so the fixture resets
 * that state around each test and points the windows at entry arrays it owns. Removal just marks
 * an entry and leaves a gap, which compact_entries or a later add closes; the last two tests
 * depend on that order.
 */
#include "filewin/window_update.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "tests/filewin/entry_fixture.h"
#include "support/program_reset.h"

namespace filewin {
namespace {

using testing::make_entry;

class WindowUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
  }
  void TearDown() override {
    // The second test hangs a directory list on ring[1]; lists are released here while the windows
    // still point at them, before the state is reset.
    for (FileWindow* w : {&current_window(), &filewin_state().ring[1], &filewin_state().ring[2]})
      release_directory_list(*w);
    ::test::reset_program_state();
  }
  // A window on `path` over `storage` (capacity its size) holding `names`.
  static FileWindow window_on(const char* path, std::vector<FileEntry>& storage,
                              std::initializer_list<const char*> names) {
    // The window keeps a raw pointer into storage, so the vector must outlive it and must not
    // grow. Nothing checks the number of names: more than storage.size() of them would write past
    // its end.
    FileWindow w;
    std::snprintf(w.path, sizeof w.path, "%s", path);
    w.entries = storage.data();
    w.capacity = static_cast<std::uint16_t>(storage.size());
    w.selection_attributes = 0x77;
    for (const char* n : names) {
      // The count before the increment serves as slot and as sequence, so the third name gets 2.
      // At 10 bytes each, three names total 30.
      storage[w.entry_count] = make_entry(n, w.entry_count, 10);
      ++w.entry_count;
      ++w.selected_files;
      w.selected_bytes += 10;
    }
    return w;
  }
  // Walks up to entry_count, which still includes entries marked removed, so after a removal the
  // result is the real list only once the gaps are closed.
  static std::vector<std::string> names(const FileWindow& w) {
    std::vector<std::string> out;
    for (int k = 0; k < w.entry_count; ++k) out.emplace_back(w.entries[k].name);
    return out;
  }
  std::vector<FileEntry> a = std::vector<FileEntry>(5), b = std::vector<FileEntry>(5),
                         c = std::vector<FileEntry>(5);
};

TEST_F(WindowUpdateTest, AddInsertsSortedIntoEveryWindowShowingTheDirectory) {
  FileWinState& s = filewin_state();
  s.current = window_on("C:\\DOS", a, {"A.TXT", "C.TXT"});
  s.current.cursor = 1;
  s.ring[1] = window_on("c:\\dos", b, {"B.TXT"});
  s.ring[1].mask_polarity = 1;
  s.ring[2] = window_on("C:\\DOSX", c, {});
  s.window_count = 3;
  // The listed name has to come from the separate argument, not from this entry, and the tag bit
  // must not carry over.
  FileEntry added = make_entry("IGNORED", 0, 1000, 0, 0, dos::kAttrArchive | kAttrTagged);

  add_file_to_windows("C:\\Dos", "B.TXT", added);
  EXPECT_EQ(names(s.current), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
  EXPECT_EQ(s.current.cursor, 2);  // still on C.TXT
  EXPECT_EQ(s.current.selected_files, 3);
  EXPECT_EQ(s.current.selected_bytes, 1020u);
  EXPECT_EQ(s.current.entries[1].sequence, 3);
  EXPECT_EQ(s.current.entries[1].attributes, dos::kAttrArchive);  // untagged
  EXPECT_EQ(s.current.pending_redraw, kPendingInsert);
  EXPECT_EQ(app::app().redraw_request, 1);
  // The same name in the second window is replaced: totals change once.
  EXPECT_EQ(names(s.ring[1]), (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(s.ring[1].selected_files, 1);
  EXPECT_EQ(s.ring[1].selected_bytes, 1000u);
  EXPECT_EQ(s.ring[2].entry_count, 0);  // C:\DOSX does not show C:\DOS
}

TEST_F(WindowUpdateTest, AddRespectsSelectionMaskCapacityAndMultiDirectoryModes) {
  FileWinState& s = filewin_state();
  s.current = window_on("C:\\DOS", a, {"A", "B", "C", "D", "E"});  // full
  s.ring[1] = window_on("C:\\", b, {});
  s.ring[1].multi_directory_mode = MultiDirectoryMode::kSubDirs;
  s.ring[1].directory_list = new_directory_list();
  ReadContext ctx{&s.ring[1]};
  // With C:\DOS in the list, NEW.COM can be tied to that directory. C:\DOS\SUB is not stored,
  // which the Z.COM check below relies on.
  ASSERT_TRUE(store_found_directory(ctx, "C:\\DOS"));
  s.ring[2] = window_on("C:\\DO", c, {});
  s.ring[2].multi_directory_mode = MultiDirectoryMode::kSubDirs;
  s.window_count = 3;

  add_file_to_windows("C:\\DOS", "NEW.COM", make_entry("", 0, 7));
  EXPECT_EQ(s.current.entry_count, 5);
  EXPECT_EQ(names(s.ring[1]), (std::vector<std::string>{"NEW.COM"}));
  EXPECT_STREQ(entry_directory(s.ring[1], s.ring[1].entries[0]), "C:\\DOS");
  EXPECT_EQ(s.ring[2].entry_count, 0);  // C:\DO is no ancestor of C:\DOS

  // A mask or a selection that rejects the file keeps it out.
  std::snprintf(s.ring[1].mask, sizeof s.ring[1].mask, "*.TXT");
  add_file_to_windows("C:\\DOS\\SUB", "X.COM", make_entry("", 0, 1));
  // Clearing the mask leaves the attribute selection as the reason to refuse Y.COM. One count
  // check covers both refusals, since either file getting in would raise it above 1.
  s.ring[1].mask[0] = '\0';
  s.ring[1].selection_attributes = dos::kAttrHidden;
  add_file_to_windows("C:\\DOS", "Y.COM", make_entry("", 0, 1));
  EXPECT_EQ(s.ring[1].entry_count, 1);
  // Below the window but not in its list: listed with no directory.
  s.ring[1].selection_attributes = 0x77;
  add_file_to_windows("C:\\DOS\\SUB", "Z.COM", make_entry("", 0, 1));
  ASSERT_EQ(s.ring[1].entry_count, 2);
  EXPECT_EQ(s.ring[1].entries[1].directory, kDirectoryUnknown);
}

TEST_F(WindowUpdateTest, RemoveMarksTheEntryAndCompactKeepsTheOrder) {
  FileWinState& s = filewin_state();
  s.current = window_on("C:\\", a, {"A", "B", "C", "D"});
  s.current.entries[1].attributes = kAttrTagged;
  s.current.tagged_files = 1;
  s.current.tagged_bytes = 10;
  s.current.cursor = 3;

  remove_file_from_windows("c:\\", "B");
  EXPECT_EQ(s.current.entry_count, 4);
  EXPECT_TRUE(entry_removed(s.current.entries[1]));
  EXPECT_EQ(s.current.selected_files, 3);
  EXPECT_EQ(s.current.selected_bytes, 30u);
  EXPECT_EQ(s.current.tagged_files, 0);
  EXPECT_EQ(s.current.tagged_bytes, 0u);
  // The cursor counts positions as they will be after compaction: D is still in slot 3 but will be
  // at 2 once B's gap closes.
  EXPECT_EQ(s.current.cursor, 2);
  EXPECT_EQ(s.current.pending_redraw, kPendingCompact);
  EXPECT_EQ(app::app().redraw_request, 1);
  // A second removal before compaction counts the gap already there.
  remove_file_from_windows("C:\\", "C");
  // C is in slot 2, not below the cursor's 2, but with B's gap discounted it is at 1, so the
  // cursor still drops to 1, D's final place.
  EXPECT_EQ(s.current.cursor, 1);
  // Removing again, or a name that is not there, changes nothing.
  remove_file_from_windows("C:\\", "B");
  remove_file_from_windows("C:\\", "b");
  EXPECT_EQ(s.current.selected_files, 2);

  compact_entries();
  EXPECT_EQ(names(s.current), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(s.current.entries[1].sequence, 3);
  EXPECT_EQ(std::string(s.current.entries[s.current.cursor].name), "D");
  EXPECT_TRUE(entry_removed(a[2]) && entry_removed(a[3]));
}

TEST_F(WindowUpdateTest, AddAfterPendingRemovalsInsertsAtTheRightPlace) {
  FileWinState& s = filewin_state();
  s.current = window_on("C:\\", a, {"A", "B", "C", "E"});
  s.current.sort_key = SortKey::kSize;
  s.current.entries[3].size = 50;
  // window_on counted E as 10 bytes; the extra 40 match its new size of 50.
  s.current.selected_bytes += 40;
  remove_file_from_windows("C:\\", "A");
  add_file_to_windows("C:\\", "D", make_entry("", 0, 20));
  // No compact_entries call comes before this, so the add itself closed A's gap. By size, 20 falls
  // between C's 10 and E's 50.
  EXPECT_EQ(names(s.current), (std::vector<std::string>{"B", "C", "D", "E"}));
  EXPECT_EQ(s.current.selected_bytes, 10u + 10 + 20 + 50);
}

}  // namespace
}  // namespace filewin
