/*
 * Turns monotonic nanoseconds into ticks and milliseconds; both readers first check one shared
 * state, where the setters can freeze each value independently.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {
namespace {

struct ClockState {
  bool started = false;
  std::int64_t start_ns = 0;
  bool frozen = false;
  std::uint32_t frozen_ticks = 0;
  bool milliseconds_frozen = false;
  std::int64_t frozen_milliseconds = 0;
};

ClockState& clock_state() {
  static ClockState the_clock_state;
  return the_clock_state;
}

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

std::uint32_t clock_ticks() {
  ClockState& s = clock_state();
  // Tested before the start is recorded, so a frozen read does not begin the count.
  if (s.frozen) return s.frozen_ticks;
  if (!s.started) {
    s.started = true;
    s.start_ns = monotonic_ns();
  }
  // 18.2 ticks per second is 182 per 10 s; wrapping to 32 bits is intended.
  std::int64_t elapsed = monotonic_ns() - s.start_ns;
  // Whole milliseconds come first, which keeps the product well inside 64 bits: 54 ms gives 9828 /
  // 10000 = 0 ticks, 55 ms gives 10010 / 10000 = 1.
  auto ticks = static_cast<std::uint64_t>(elapsed / 1000000 * 182 / 10000);
  return static_cast<std::uint32_t>(ticks);
}

std::int64_t clock_milliseconds() {
  const ClockState& s = clock_state();
  if (s.milliseconds_frozen) return s.frozen_milliseconds;
  return monotonic_ns() / 1000000;
}

void clock_set_ticks(std::uint32_t ticks) {
  ClockState& s = clock_state();
  s.frozen = true;
  s.frozen_ticks = ticks;
}

void clock_set_milliseconds(std::int64_t milliseconds) {
  ClockState& s = clock_state();
  s.milliseconds_frozen = true;
  s.frozen_milliseconds = milliseconds;
}

// Keeps the recorded start, so ticks resume from the first unfrozen call rather than from 0.
void clock_reset() {
  ClockState& s = clock_state();
  s.frozen = false;
  s.milliseconds_frozen = false;
}

}  // namespace platform
