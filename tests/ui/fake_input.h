// A terminal for the key reader's tests: bytes waiting to be read, and
// actions that run whenever the reader would wait.  Waiting moves the
// frozen tick count on by the time asked for, so timings are exact and no
// test sleeps.  A wait without limit with nothing left to do is the end of
// input, which the installed hang-up hook turns into a HungUp exception.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/tty_input.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace fm_test {

struct HungUp {};

struct FakeInput {
  std::string bytes;
  std::deque<std::function<void()>> on_wait;
  int waits = 0;
  int interrupts = 0;  // waits to end early as if a signal came
};

inline FakeInput& fake_input() {
  static FakeInput input;
  return input;
}

inline term::ReadResult fake_read(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  FakeInput& f = fake_input();
  if (f.bytes.empty() && timeout_ms != 0) {
    ++f.waits;
    if (f.interrupts > 0) {
      --f.interrupts;
      return {term::ReadStatus::kInterrupted, 0};
    }
    if (timeout_ms > 0) {
      platform::clock_set_ticks(platform::clock_ticks() +
                            static_cast<std::uint32_t>(timeout_ms / platform::kMillisecondsPerTick));
    }
    if (!f.on_wait.empty()) {
      auto action = std::move(f.on_wait.front());
      f.on_wait.pop_front();
      action();
    } else if (timeout_ms < 0) {
      return {term::ReadStatus::kEnd, 0};
    }
  }
  if (f.bytes.empty()) return {term::ReadStatus::kTimeout, 0};
  std::size_t n = std::min(capacity, f.bytes.size());
  std::memcpy(buffer, f.bytes.data(), n);
  f.bytes.erase(0, n);
  return {term::ReadStatus::kBytes, n};
}

// Resets the keyboard, the mouse and the screen, freezes the ticks at
// `ticks` and reads from the fake.
inline void install_fake_input(std::uint32_t ticks = 1000) {
  fake_input() = FakeInput{};
  ui::screen_reset();
  ui::keyboard_reset();
  ui::mouse_reset();
  ui::set_hangup_hook([] { throw HungUp{}; });
  platform::clock_set_ticks(ticks);
  term::set_input_source(fake_read);
}

inline void remove_fake_input() {
  term::set_input_source(nullptr);
  platform::clock_reset();
  ui::keyboard_reset();
  ui::mouse_reset();
  fake_input() = FakeInput{};
}

}  // namespace fm_test
