// Opening, closing, expanding and switching windows over real directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "tests/filewin/ring_fixture.h"
#include "ui/prompts.h"

namespace filewin::testing {
namespace {

using RingWindowTest = RingFixture;

TEST_F(RingWindowTest, SecondWindowHasItsOwnCopyOfTheEntries) {
  const std::vector<std::string> first = names(state().current);
  // Four names, not five: the subdirectory SUB is listed itself, but its INNER.TXT is not.
  ASSERT_EQ(first.size(), 4u);
  // Qualified because the fixture's own open_window, which takes a path, hides this one inside the
  // tests.
  filewin::open_window();
  ASSERT_EQ(state().window_count, 2);
  EXPECT_EQ(state().current_index, 1);
  EXPECT_EQ(names(state().current), first);
  EXPECT_NE(state().current.entries, state().ring[0].entries);
  toggle_tag(0);  // ALPHA.TXT in the new window only
  EXPECT_EQ(state().current.tagged_files, 1);
  previous_window();
  EXPECT_EQ(state().current_index, 0);
  EXPECT_EQ(state().current.tagged_files, 0);
  EXPECT_FALSE(entry_tagged(state().current.entries[0]));
  next_window();
  EXPECT_TRUE(entry_tagged(state().current.entries[0]));
}

TEST_F(RingWindowTest, NewWindowOpensBelowTheCurrentOne) {
  open_on("C:\\SUB");
  previous_window();  // back to C:\ at the top
  // The new window takes slot 1, just after the current slot 0, and pushes C:\SUB from slot 1 to
  // slot 2; adding it at the end would leave C:\SUB in slot 1.
  filewin::open_window();
  EXPECT_EQ(state().current_index, 1);
  EXPECT_EQ(path_of(0), "C:\\");
  EXPECT_EQ(path_of(1), "C:\\");
  EXPECT_EQ(path_of(2), "C:\\SUB");
}

TEST_F(RingWindowTest, SeventhWindowIsRefused) {
  // The fixture has already opened one window, so five more fill the six slots.
  for (int k = 1; k < kMaxWindows; ++k) filewin::open_window();
  ASSERT_EQ(state().window_count, 6);
  ui::test::feed({"\x1b"});
  EXPECT_THROW(filewin::open_window(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("No more windows can be opened!"));
  EXPECT_EQ(state().window_count, 6);
  EXPECT_EQ(state().current_index, 5);
}

TEST_F(RingWindowTest, OpenWithoutMemoryChangesNothing) {
  filewin::expand_window();
  start_dos(16);  // an arena too small for any entry block
  FileWindow& w = current_window();
  w.entries = nullptr;  // the old block went with the old arena
  w.capacity = 0;
  w.entry_count = 0;
  // Two Escapes are queued because a failed entry allocation shows a message box of its own
  // besides the one checked below.
  ui::test::feed({"\x1b", "\x1b"});
  EXPECT_THROW(filewin::open_window(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("No memory for another window, no window created!"));
  EXPECT_EQ(state().window_count, 1);
}

TEST_F(RingWindowTest, ClosingPicksTheWindowBelowOrTheOneAbove) {
  open_on("C:\\SUB");   // slot 1
  filewin::open_window();  // slot 2, also C:\SUB
  ASSERT_TRUE(dos::dos().change_directory("C:\\").ok());
  // The reread takes its path from the DOS current directory, so that has to be changed first.
  reread_current_window();  // slot 2 on C:\ again
  // Closing the bottom window makes the one above current.
  close_window();
  EXPECT_EQ(state().window_count, 2);
  EXPECT_EQ(state().current_index, 1);
  EXPECT_EQ(std::string(state().current.path), "C:\\SUB");
  EXPECT_EQ(dos_directory(), "C:\\SUB");
  // Closing the top window makes the one below current.
  previous_window();
  EXPECT_EQ(dos_directory(), "C:\\");
  close_window();
  // The window below is all that is left, and closing divides the area again, so it ends up with
  // 17 rows from row 7.
  EXPECT_EQ(state().window_count, 1);
  EXPECT_EQ(std::string(state().current.path), "C:\\SUB");
  EXPECT_EQ(dos_directory(), "C:\\SUB");
  EXPECT_EQ(names(state().current), std::vector<std::string>{"INNER.TXT"});
  EXPECT_EQ(state().current.top_row, 7);
  EXPECT_EQ(state().current.height, 17);
}

TEST_F(RingWindowTest, SingleWindowCommandsDoNothing) {
  // The copy holds the same entries pointer, so the comparison below shows that no command
  // replaced the block.
  const FileWindow before = state().current;
  close_window();
  next_window();
  previous_window();
  expand_window();
  EXPECT_EQ(state().window_count, 1);
  EXPECT_EQ(state().current.entries, before.entries);
  EXPECT_EQ(std::string(state().current.path), "C:\\");
}

TEST_F(RingWindowTest, NextAndPreviousWrapAndMoveTheDosDirectory) {
  open_on("C:\\SUB");
  filewin::open_window();  // three windows: C:\, C:\SUB, C:\SUB
  // Slots 1 and 2 have the same path, so only the index tells them apart: next from slot 2 wraps
  // to 0, and previous from 0 wraps back to 2.
  next_window();
  EXPECT_EQ(state().current_index, 0);
  EXPECT_EQ(dos_directory(), "C:\\");
  previous_window();
  EXPECT_EQ(state().current_index, 2);
  EXPECT_EQ(dos_directory(), "C:\\SUB");
}

TEST_F(RingWindowTest, ExpandKeepsTheMiddleWindow) {
  open_on("C:\\SUB");
  filewin::open_window();
  ASSERT_TRUE(dos::dos().change_directory("C:\\").ok());
  reread_current_window();
  previous_window();  // the middle window, C:\SUB
  expand_window();
  EXPECT_EQ(state().window_count, 1);
  EXPECT_EQ(std::string(state().current.path), "C:\\SUB");
  EXPECT_EQ(names(state().current), std::vector<std::string>{"INNER.TXT"});
  EXPECT_EQ(state().current.height, 17);
}

TEST_F(RingWindowTest, WindowOnAMissingDriveCannotBeMadeCurrent) {
  filewin::open_window();
  // Slot 0 is not current, so its path can be changed in the ring. The drive is tested before the
  // switch, which is why the index stays at 1 and nothing is thrown.
  std::snprintf(state().ring[0].path, kPathSize, "Q:\\");
  ui::test::feed({"\x1b"});
  previous_window();
  EXPECT_TRUE(box_showed("Drive Q is not ready, can't change window!"));
  EXPECT_EQ(state().current_index, 1);
  ui::test::feed({"\x1b"});
  std::snprintf(state().ring[0].path, kPathSize, "C:\\");
  filewin::open_window();  // slot 2 below; closing it would pick slot 1
  std::snprintf(state().ring[1].path, kPathSize, "R:\\");
  close_window();
  EXPECT_TRUE(box_showed("Drive R is not ready, can't close window!"));
  EXPECT_EQ(state().window_count, 3);
  std::snprintf(state().ring[1].path, kPathSize, "C:\\");
}

TEST_F(RingWindowTest, DirectoryThatVanishedAbandonsAfterTheSwitch) {
  open_on("C:\\SUB");
  previous_window();
  ASSERT_TRUE(test::remove_tree(tmp / "c/SUB"));
  ui::test::feed({"\x1b"});
  // Unlike a missing drive, this failure comes once slot 1 has become current: the exception
  // leaves the index at 1 and does not take it back to 0.
  EXPECT_THROW(next_window(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Unable to read specified directory: "));
  EXPECT_EQ(state().current_index, 1);
}

TEST_F(RingWindowTest, EveryWindowIsVisitedAsTheCurrentOne) {
  open_on("C:\\SUB");
  filewin::open_window();
  previous_window();  // current: slot 1
  struct Visit {
    std::vector<int> slots;
    std::vector<std::string> paths;
    void operator()() {
      slots.push_back(filewin_state().visited_index);
      paths.emplace_back(current_window().path);
      current_window().cursor = 0;
      // Numbering the visits marks each record: slots 0, 1 and 2 receive 1, 2 and 3, which shows
      // afterwards where each change was stored.
      current_window().mask_polarity = static_cast<std::uint8_t>(slots.size());
    }
  } visit;
  // The walk takes a plain function and a context pointer, so the lambda captures nothing and gets
  // the Visit back by a cast.
  for_each_window([](void* c) { (*static_cast<Visit*>(c))(); }, &visit);
  EXPECT_EQ(visit.slots, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(visit.paths, (std::vector<std::string>{"C:\\", "C:\\SUB", "C:\\SUB"}));
  EXPECT_EQ(state().current_index, 1);
  EXPECT_EQ(state().visited_index, -1);
  EXPECT_EQ(state().current.mask_polarity, 2);  // the action's change kept
  EXPECT_EQ(state().ring[0].mask_polarity, 1);
  EXPECT_EQ(state().ring[2].mask_polarity, 3);
}

TEST_F(RingWindowTest, AbandonInsideAVisitLeavesTheCurrentWindowCurrent) {
  open_on("C:\\SUB");
  previous_window();
  auto abandon = [](void*) {
    // Slot 0 is visited normally and the throw comes at slot 1, so the walk has to make slot 0
    // current again and clear visited_index before the exception leaves it.
    if (filewin_state().visited_index == 1) throw ui::AbandonCommand{1};
  };
  EXPECT_THROW(for_each_window(abandon), ui::AbandonCommand);
  EXPECT_EQ(state().current_index, 0);
  EXPECT_EQ(std::string(state().current.path), "C:\\");
  EXPECT_EQ(std::string(state().ring[1].path), "C:\\SUB");
  EXPECT_EQ(state().visited_index, -1);
}

TEST_F(RingWindowTest, WindowPathsCycleFromTheCurrentWindow) {
  int cycle = 0;
  EXPECT_EQ(cycle_window_path(cycle, 1), "C:\\");  // one window
  open_on("C:\\SUB");
  filewin::open_window();
  previous_window();  // slots C:\, C:\SUB (current), C:\SUB
  std::snprintf(state().ring[2].path, kPathSize, "C:\\SUB\\X");  // told apart
  cycle = 0;
  // The counter holds steps from the current slot 1: 1 gives slot 2, 2 wraps to slot 0, and a step
  // of -1 then returns to slot 2. Starting again from 0, -1 gives slot 0.
  EXPECT_EQ(cycle_window_path(cycle, 1), "C:\\SUB\\X");
  EXPECT_EQ(cycle, 1);
  EXPECT_EQ(cycle_window_path(cycle, 1), "C:\\");
  EXPECT_EQ(cycle_window_path(cycle, -1), "C:\\SUB\\X");
  cycle = 0;
  EXPECT_EQ(cycle_window_path(cycle, -1), "C:\\");
}

}  // namespace
}  // namespace filewin::testing
