#include "platform/parallel_slices.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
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

// The lead hands items over as it goes and the followers take each once,
// whether helpers follow it (then beside it, in a thread of their own) or
// none can (then after it, on the calling thread); calls from inside the
// lead run inline.
TEST(ParallelSlicesTest, WorkHandedOverBesideTheLeadIsTakenOnce) {
  for (const unsigned helpers : {0u, 1u, 3u}) {
    SCOPED_TRACE(helpers);
    constexpr int kItems = 2000;
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<int> waiting;
    bool ended = false;
    std::vector<std::atomic<int>> taken(kItems);
    std::atomic<int> inner{0};
    std::atomic<bool> followed_beside{false};
    const std::thread::id caller = std::this_thread::get_id();
    run_beside(
        [&] {
          for (int i = 0; i < kItems; ++i) {
            {
              std::lock_guard<std::mutex> lock(mutex);
              waiting.push_back(i);
            }
            ready.notify_one();
          }
          for_each_slice(600,
                         [&](std::size_t b, std::size_t e) { inner += static_cast<int>(e - b); });
          std::unique_lock<std::mutex> lock(mutex);
          // With helpers, one takes items while the lead still runs.
          if (helpers > 0 && helper_threads() > 0)
            ready.wait_for(lock, std::chrono::seconds(30), [&] { return followed_beside.load(); });
          ended = true;
          ready.notify_all();
        },
        [&] {
          if (std::this_thread::get_id() != caller) {
            std::lock_guard<std::mutex> lock(mutex);
            followed_beside = true;
            ready.notify_all();
          }
          for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return !waiting.empty() || ended; });
            if (waiting.empty()) return;
            const int i = waiting.back();
            waiting.pop_back();
            lock.unlock();
            ++taken[static_cast<std::size_t>(i)];
          }
        },
        helpers);
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(taken[static_cast<std::size_t>(i)].load(), 1) << i;
    EXPECT_EQ(inner.load(), 600);
    EXPECT_EQ(followed_beside.load(), helpers > 0 && helper_threads() > 0);
  }
}

// A lead that fails is reported to the caller once the followers, told
// that it has ended, have returned; the pool serves the next call.
TEST(ParallelSlicesTest, ALeadThatFailsIsReportedOnceTheFollowersAreDone) {
  std::mutex mutex;
  std::condition_variable ready;
  bool ended = false;
  std::atomic<int> returned{0};
  const auto follow = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [&] { return ended; });
    ++returned;
  };
  const auto lead = [&] {
    struct EndOnExit {
      std::mutex& mutex;
      std::condition_variable& ready;
      bool& ended;
      ~EndOnExit() {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        ready.notify_all();
      }
    } end_on_exit{mutex, ready, ended};
    throw std::runtime_error("read failed");
  };
  EXPECT_THROW(run_beside(lead, follow, 3), std::runtime_error);
  EXPECT_EQ(returned.load(), static_cast<int>(std::max(1u, std::min(3u, helper_threads()))));
  std::atomic<std::size_t> items{0};
  for_each_slice(1000, [&](std::size_t b, std::size_t e) { items += e - b; });
  EXPECT_EQ(items.load(), 1000u);
}

}  // namespace
}  // namespace dos
