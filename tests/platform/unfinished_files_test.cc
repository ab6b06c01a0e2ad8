#include "platform/unfinished_files.h"

#include <fcntl.h>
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
