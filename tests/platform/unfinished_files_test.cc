#include "platform/unfinished_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ending_signals.h"
#include "support/temp_dir.h"

namespace dos {
namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(UnfinishedFilesTest, OnlyMarkedFilesAreRemoved) {
  test::TempDir tmp;
  std::vector<std::string> paths;
  std::vector<int> marks;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    tmp.write_file(name, name);
    paths.push_back(tmp / name);
    marks.push_back(mark_unfinished_path(paths.back()));
  }
  // Four slots: the fifth file cannot be marked and stays.
  EXPECT_EQ(marks[4], -1);
  for (int i = 0; i < 4; ++i) EXPECT_GE(marks[i], 0) << i;
  clear_unfinished(marks[1]);
  EXPECT_EQ(mark_unfinished_path(std::string(5000, 'x')), -1);
  remove_unfinished_files();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(exists(paths[i]), i == 1 || i == 4) << paths[i];
  // Removing forgot them: a new file under an old name stays.
  tmp.write_file("a", "again");
  remove_unfinished_files();
  EXPECT_TRUE(exists(paths[0]));
  // A freed slot takes a new mark.
  const int again = mark_unfinished_path(paths[0]);
  EXPECT_GE(again, 0);
  clear_unfinished(again);
}

// A medium without host paths undoes its new file by a function of its
// own, called at the end while the mark is kept and never after.
TEST(UnfinishedFilesTest, UndoFunctionsRunOnlyWhileMarked) {
  static int undone[2];
  undone[0] = undone[1] = 0;
  const UnfinishedUndo count = [](const void* record) {
    ++*static_cast<int*>(const_cast<void*>(record));
  };
  const int kept = mark_unfinished_undo(count, &undone[0]);
  const int cleared = mark_unfinished_undo(count, &undone[1]);
  ASSERT_GE(kept, 0);
  ASSERT_GE(cleared, 0);
  EXPECT_EQ(mark_unfinished_undo(nullptr, &undone[0]), -1);
  EXPECT_TRUE(unfinished_mark_live(kept));
  clear_unfinished(cleared);
  EXPECT_FALSE(unfinished_mark_live(cleared));
  remove_unfinished_files();
  remove_unfinished_files();  // forgotten: undone once
  EXPECT_EQ(undone[0], 1);
  EXPECT_EQ(undone[1], 0);
  EXPECT_FALSE(unfinished_mark_live(kept));
}

// A mark kept after it was cleared (a caller late with its clear) never
// reaches the file that uses its slot next.
TEST(UnfinishedFilesTest, AStaleMarkLeavesTheNextFileOfItsSlotAlone) {
  test::TempDir tmp;
  const std::string first = tmp.write_file("first", "1");
  const std::string second = tmp.write_file("second", "2");
  const int old_mark = mark_unfinished_path(first);
  ASSERT_GE(old_mark, 0);
  clear_unfinished(old_mark);
  const int new_mark = mark_unfinished_path(second);
  ASSERT_GE(new_mark, 0);
  EXPECT_NE(new_mark, old_mark);
  clear_unfinished(old_mark);
  EXPECT_TRUE(unfinished_mark_live(new_mark));
  remove_unfinished_files();
  EXPECT_TRUE(exists(first));
  EXPECT_FALSE(exists(second));
}

// Between creating a file and marking it, no signal sent from outside can
// end the program: the fatal-signal handler puts each one that can be held
// off to the end of the last hold, which raises it again.  Faults are not
// put off.
std::atomic<int> g_raised{0};
void note_raised(int signal_number) { g_raised.store(signal_number); }

TEST(UnfinishedFilesTest, AnEndingSignalDuringAHoldIsRaisedAgainWhenTheLastHoldEnds) {
  struct sigaction noting {
  }, previous{};
  noting.sa_handler = note_raised;
  sigemptyset(&noting.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &noting, &previous), 0);
  g_raised = 0;
  EXPECT_FALSE(defer_ending_signal(SIGUSR1));  // no hold: the handler goes on
  {
    const EndingSignalsHeld outer;
    {
      const EndingSignalsHeld inner;
      EXPECT_TRUE(defer_ending_signal(SIGUSR1));
      EXPECT_TRUE(defer_ending_signal(SIGTERM));  // only the first is kept
      EXPECT_FALSE(defer_ending_signal(SIGSEGV));
      EXPECT_FALSE(defer_ending_signal(SIGABRT));
    }
    EXPECT_EQ(g_raised.load(), 0);
  }
  EXPECT_EQ(g_raised.load(), SIGUSR1);
  g_raised = 0;
  { const EndingSignalsHeld again; }
  EXPECT_EQ(g_raised.load(), 0);
  ASSERT_EQ(sigaction(SIGUSR1, &previous, nullptr), 0);
}

}  // namespace
}  // namespace dos
