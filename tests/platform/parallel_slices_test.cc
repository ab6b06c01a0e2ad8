#include "platform/parallel_slices.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>


namespace dos {
namespace {

// Every item runs exactly once, whatever the count, the cut and the
// least number of items per thread; a call from inside a slice runs there
// and ends; the helper threads take no signal.
TEST(ParallelSlicesTest, EveryItemOnceNestedCallsInlineAndNoSignalsOnHelpers) {
  struct Case {
    std::size_t count;
    std::size_t minimum;
    bool fine;
  };
  for (const Case c : {Case{0, 1, false}, Case{1, 1, true}, Case{7, 2, true}, Case{49, 2, true},
                       Case{600, kSliceMinimum, false}, Case{5000, 8, true}}) {
    SCOPED_TRACE(c.count);
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::atomic<int>> inner(c.count);
    std::atomic<int> signals_open{0};
    const std::thread::id caller = std::this_thread::get_id();
    for_each_slice(
        c.count,
        [&](std::size_t begin, std::size_t end) {
          if (std::this_thread::get_id() != caller) {
            sigset_t mask;
            pthread_sigmask(SIG_SETMASK, nullptr, &mask);
            if (!sigismember(&mask, SIGINT) || !sigismember(&mask, SIGWINCH)) ++signals_open;
          }
          for (std::size_t i = begin; i < end; ++i) {
            ++runs[i];
            for_each_slice(3, [&](std::size_t b, std::size_t e) { inner[i] += static_cast<int>(e - b); }, 1);
          }
        },
        c.minimum, c.fine);
    for (std::size_t i = 0; i < c.count; ++i) {
      ASSERT_EQ(runs[i].load(), 1) << i;
      ASSERT_EQ(inner[i].load(), 3) << i;
    }
    EXPECT_EQ(signals_open.load(), 0);
  }
}

}  // namespace
}  // namespace dos
