// Spreading the per-entry system calls of a large directory (stat, the
// attribute read) and the reading ahead of a walk of the tree over a few
// threads.
//
// Threads exist only here, inside the host DOS layer: above it the program
// is single-threaded.  The body gets disjoint slices [begin, end) of
// [0, count) and must touch nothing but the items of its slice and
// thread-safe calls; every slice has run when the call returns.  Small
// counts run on the calling thread alone, and so does a call made from
// inside a body.
//
// The helper threads are started on the first call that needs them and
// then wait for the next one, so a call costs a wake-up rather than a
// thread's start; they block every signal, which therefore reaches the
// program's own thread as before.
#pragma once

#include <cstddef>
#include <functional>

namespace dos {

// Items below which one thread does it all, and the most threads used.
inline constexpr std::size_t kSliceMinimum = 256;
inline constexpr unsigned kMaxSliceThreads = 4;

// `minimum` is the least number of items worth a thread of their own;
// with `fine` the items are cut into more slices than threads, taken as
// the threads come free (for items whose costs differ widely).
void for_each_slice(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body,
                    std::size_t minimum = kSliceMinimum, bool fine = false);

// Runs `lead` on the calling thread while each of up to `helpers` helper
// threads runs `follow` once (work the lead hands over as it goes, taken
// until the lead says it has ended); returns when all have returned.  A
// `follow` that no helper took runs on the calling thread after `lead`, so
// it must not wait for more once the lead has ended; the lead must say so
// even when it fails (throws).  Calls made from inside either run inline.
void run_beside(const std::function<void()>& lead, const std::function<void()>& follow,
                unsigned helpers);

// The helper threads a call may use beside the calling one.
unsigned helper_threads();

}  // namespace dos
