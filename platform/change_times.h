// The change times a host file system stamps, and when one can be trusted.
//
// A file system takes its time stamps from the kernel's coarse clock, so
// two changes within one of its ticks can leave the same times behind: a
// stamp looked at less than kCoarseTickNanoseconds after it was made may
// still be followed by a change that does not move it.  Whoever keeps what
// it read of a file or directory against its times trusts them only once
// they lie that far back.
#pragma once

#include <ctime>

namespace dos {

// Longer than one tick of the kernel's coarse clock.
inline constexpr long long kCoarseTickNanoseconds = 50'000'000;

inline long long nanoseconds_of(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

inline bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when `change` lies a safe margin before `seen`, so no later change
// can share its time stamp.
inline bool changed_well_before(const struct timespec& change, const struct timespec& seen) {
  return nanoseconds_of(seen) - nanoseconds_of(change) > kCoarseTickNanoseconds;
}

}  // namespace dos
