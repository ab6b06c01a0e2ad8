#include "platform/unfinished_files.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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
// end the program: each one that can be held is.
TEST(UnfinishedFilesTest, EveryOutsideEndingSignalIsHeldWhileAFileIsMarked) {
  sigset_t during;
  {
    const EndingSignalsHeld held;
    pthread_sigmask(SIG_BLOCK, nullptr, &during);
  }
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                            SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(signal_number);
    EXPECT_EQ(sigismember(&during, signal_number), 1);
    EXPECT_EQ(sigismember(&after, signal_number), 0);
  }
  EXPECT_EQ(sigismember(&during, SIGSEGV), 0);
  EXPECT_EQ(sigismember(&during, SIGINT), 0);
}

}  // namespace
}  // namespace dos
