#include "platform/unfinished_files.h"

#include <fcntl.h>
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

// A medium without host paths undoes its new entry by bytes written back
// at the end; a cleared patch writes nothing.
TEST(UnfinishedFilesTest, PatchesAreWrittenOnlyWhileMarked) {
  test::TempDir tmp;
  tmp.write_file("image", "ENTRY-ONE ENTRY-TWO");
  const int fd = ::open((tmp / "image").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const int kept = mark_unfinished_patch(fd, 0, "\xE5", 1);
  const int cleared = mark_unfinished_patch(fd, 10, "\xE5", 1);
  ASSERT_GE(kept, 0);
  ASSERT_GE(cleared, 0);
  EXPECT_EQ(mark_unfinished_patch(fd, 0, "x", kMaxUnfinishedPatch + 1), -1);
  clear_unfinished(cleared);
  remove_unfinished_files();
  remove_unfinished_files();  // forgotten: written once
  ::close(fd);
  EXPECT_EQ(tmp.read_file("image"), "\xE5NTRY-ONE ENTRY-TWO");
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
