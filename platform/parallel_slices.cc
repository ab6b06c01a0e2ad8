#include "platform/parallel_slices.h"

#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace dos {

namespace {

// The cores this process may run on, asked once: the machine's count
// (which the library gives) would oversubscribe a process held to fewer
// (taskset, a container's share), and a thread more than there are cores
// only waits for the others.
unsigned core_count() {
  static const unsigned cores = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
      return std::max(1u, static_cast<unsigned>(CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
  }();
  return cores;
}

// The threads a call may use, the calling one included: one more than the
// cores when there are several, so a core that another process takes for a
// moment (the terminal showing the program's output, say) leaves the work
// to the others rather than a share of it waiting; one on a single core.
unsigned usable_threads() {
  const unsigned cores = core_count();
  return cores <= 1 ? 1 : std::min(kMaxSliceThreads, cores + 1);
}

// How long a helper stays awake after its last slice.
constexpr std::chrono::microseconds kAwakeAfterCall{2000};

// Set while a thread runs a slice: a call from inside one runs inline.
thread_local bool inside_slice = false;

// One call's slices, taken by the helpers and the calling thread alike.
struct Pool {
  std::mutex mutex;
  std::condition_variable work;  // a call has slices to take
  std::condition_variable done;  // the last slice taken has finished
  const std::function<void(std::size_t, std::size_t)>* body = nullptr;
  std::size_t count = 0;
  std::size_t slice = 1;
  std::size_t next = 0;     // the first item no slice has taken yet
  std::size_t running = 0;  // slices taken and not finished
  unsigned helpers = 0;
  std::atomic<std::uint64_t> calls_made{0};  // calls that handed out slices

  // Takes and runs slices until none is left; called with the lock held.
  void take_slices(std::unique_lock<std::mutex>& lock) {
    while (body != nullptr && next < count) {
      const std::size_t begin = next;
      const std::size_t end = std::min(count, begin + slice);
      next = end;
      ++running;
      const auto* run = body;
      lock.unlock();
      inside_slice = true;
      (*run)(begin, end);
      inside_slice = false;
      lock.lock();
      if (--running == 0 && next >= count) done.notify_all();
    }
  }

  // A helper that has run out of slices looks for the next call a while
  // before it sleeps: calls come in bursts (a directory's names, then its
  // entries), and a sleeping thread may take a millisecond to wake, on a
  // virtual machine above all, more than a whole call's work.
  void serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (body != nullptr && next < count) {
        take_slices(lock);
        continue;
      }
      const std::uint64_t seen = calls_made.load(std::memory_order_relaxed);
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kAwakeAfterCall;
      while (calls_made.load(std::memory_order_acquire) == seen &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      lock.lock();
      work.wait(lock, [this] { return body != nullptr && next < count; });
    }
  }

  // Hands out the `items` of a call in slices of `size`, with up to
  // `wanted` helpers to take them; called with the lock held.
  void start_call(const std::function<void(std::size_t, std::size_t)>& call, std::size_t items,
                  std::size_t size, unsigned wanted) {
    grow(wanted);
    body = &call;
    count = items;
    slice = size;
    next = 0;
    running = 0;
    calls_made.fetch_add(1, std::memory_order_release);
    work.notify_all();
  }

  // Takes the slices left, then waits for those the helpers took; the
  // call's body is let go only then.  Called with the lock held.
  void end_call(std::unique_lock<std::mutex>& lock) {
    take_slices(lock);
    done.wait(lock, [this] { return running == 0; });
    body = nullptr;
  }

  // Starts helpers up to `wanted`, every signal blocked in them; as many
  // as can be had.
  void grow(unsigned wanted) {
    if (helpers >= wanted) return;
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    while (helpers < wanted) {
      try {
        std::thread([this] { serve(); }).detach();
      } catch (const std::system_error&) {
        break;
      }
      ++helpers;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
};

// Never destroyed: the helpers wait on it until the program ends.
Pool& pool() {
  static Pool* const shared = new Pool;
  return *shared;
}

// One call at a time uses the pool.
std::mutex& calls() {
  static std::mutex* const shared = new std::mutex;
  return *shared;
}

}  // namespace

unsigned helper_threads() { return usable_threads() - 1; }

void run_beside(const std::function<void()>& lead, const std::function<void()>& follow,
                unsigned helpers) {
  helpers = inside_slice ? 0 : std::min(helpers, helper_threads());
  std::exception_ptr failed;
  if (helpers == 0) {
    try {
      lead();
    } catch (...) {
      failed = std::current_exception();
    }
    follow();
    if (failed) std::rethrow_exception(failed);
    return;
  }
  const std::function<void(std::size_t, std::size_t)> body = [&follow](std::size_t begin,
                                                                       std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) follow();
  };
  std::lock_guard<std::mutex> one_call(calls());
  Pool& p = pool();
  std::unique_lock<std::mutex> lock(p.mutex);
  p.start_call(body, helpers, 1, helpers);
  lock.unlock();
  // The helpers hold `body` until they are done: a lead that fails is
  // reported once they are.
  inside_slice = true;
  try {
    lead();
  } catch (...) {
    failed = std::current_exception();
  }
  inside_slice = false;
  lock.lock();
  p.end_call(lock);
  if (failed) std::rethrow_exception(failed);
}

void for_each_slice(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body,
                    std::size_t minimum, bool fine) {
  minimum = std::max<std::size_t>(1, minimum);
  const std::size_t threads =
      inside_slice ? 1 : std::min<std::size_t>(usable_threads(), count / minimum);
  if (threads <= 1) {
    if (count > 0) body(0, count);
    return;
  }
  std::lock_guard<std::mutex> one_call(calls());
  Pool& p = pool();
  std::unique_lock<std::mutex> lock(p.mutex);
  const std::size_t slices = fine ? threads * 4 : threads;
  p.start_call(body, count, std::max<std::size_t>(1, (count + slices - 1) / slices),
               static_cast<unsigned>(threads - 1));
  // The calling thread takes slices too, so the call ends even without
  // helpers.
  p.end_call(lock);
}

}  // namespace dos
