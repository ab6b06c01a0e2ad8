// Spreading the per-entry system calls of a large directory (stat, the
// attribute read) over a few threads.
//
// Threads exist only here, inside the host DOS layer: above it the program
// is single-threaded.  The body gets disjoint slices [begin, end) of
// [0, count) and must touch nothing but the items of its slice and
// thread-safe calls; every slice has run when the call returns.  Small
// counts run on the calling thread alone.
#pragma once

#include <cstddef>
#include <functional>

namespace dos {

// Items below which one thread does it all, and the most threads used.
inline constexpr std::size_t kSliceMinimum = 256;
inline constexpr unsigned kMaxSliceThreads = 4;

void for_each_slice(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace dos
