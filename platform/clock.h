// The timer tick of the PC, 18.2 per second, taken from the monotonic
// clock, and milliseconds for the short waits of the key reader.
//
// The tick count is a 32-bit counter that starts at 0 when the program
// starts (the first call) and wraps like the BIOS counter it replaces.
// Tests freeze it (and the milliseconds) at a value of their choosing with
// `clock_set_ticks` (`clock_set_milliseconds`) and move it on themselves;
// `clock_reset` returns to the real clock.
#pragma once

#include <cstdint>

namespace platform {

// Ticks since the first call, or the frozen value while one is set.
std::uint32_t clock_ticks();
// Milliseconds of the monotonic clock since an arbitrary start.
std::int64_t clock_milliseconds();

// Freezes the tick count at `ticks` (tests).
void clock_set_ticks(std::uint32_t ticks);
// Freezes the milliseconds at `milliseconds` (tests).
void clock_set_milliseconds(std::int64_t milliseconds);
// Back to the monotonic clock.
void clock_reset();

// Milliseconds in one tick, rounded up: 1000 / 18.2.
constexpr int kMillisecondsPerTick = 55;

}  // namespace platform
