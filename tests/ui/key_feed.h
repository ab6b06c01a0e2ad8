// Drives the key reader from the tests: terminal bytes in chunks, as if
// typed in bursts while the program waits.  A chunk is handed only to a
// read that waits (polls and flush_keys find nothing new), and after it the
// source reports one timeout, so a chunk ending in Esc is a lone Esc.  When
// a waiting reader takes a chunk, the screen is recorded first, so a test
// can look at a box while it waited for that input.  Keys typed ahead go
// straight into the keyboard buffer (keyboard_put_pair).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/tty_input.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace ui::test {

struct Snapshot {
  ScreenState screen;
  std::string row(int r, int column = 0, int count = kScreenColumns) const {
    std::string text;
    for (int c = column; c < column + count; ++c)
      text.push_back(static_cast<char>(cell_char(screen.cells[r * kScreenColumns + c])));
    return text;
  }
  Cell cell(int r, int c) const { return screen.cells[r * kScreenColumns + c]; }
};

struct KeyFeed {
  std::deque<std::string> chunks;
  std::string current;
  bool in_chunk = false;  // bytes of `current` are being handed out
  std::vector<Snapshot> snapshots;  // one per chunk, when first asked for
  int reads_past_end = 0;  // polls since the last chunk ran out
  bool dry = false;
};
constexpr int kPatience = 1000;

inline KeyFeed& key_feed() {
  static KeyFeed feed;
  return feed;
}

inline term::ReadResult feed_source(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  KeyFeed& f = key_feed();
  if (!f.in_chunk || f.current.empty()) {
    if (f.in_chunk) {  // the gap after a chunk, until a reader has waited
      if (timeout_ms != 0) f.in_chunk = false;
      return {term::ReadStatus::kTimeout, 0};
    }
    if (f.chunks.empty()) {
      // Polls find nothing; a reader that keeps waiting wants more keys
      // than the test gave, and then input ends.
      if (f.dry) return {term::ReadStatus::kEnd, 0};
      if (timeout_ms >= 0 && ++f.reads_past_end < kPatience) return {term::ReadStatus::kTimeout, 0};
      f.dry = true;
      ADD_FAILURE() << "the key feed ran dry";
      return {term::ReadStatus::kEnd, 0};
    }
    if (timeout_ms == 0) return {term::ReadStatus::kTimeout, 0};
    f.reads_past_end = 0;
    f.snapshots.push_back(Snapshot{screen()});
    f.current = f.chunks.front();
    f.chunks.pop_front();
    f.in_chunk = true;
  }
  std::size_t n = std::min(capacity, f.current.size());
  std::memcpy(buffer, f.current.data(), n);
  f.current.erase(0, n);
  return {term::ReadStatus::kBytes, n};
}

// Queues the chunks and installs the source.
inline void feed(std::initializer_list<std::string> chunks) {
  KeyFeed& f = key_feed();
  for (const std::string& c : chunks) f.chunks.push_back(c);
  term::set_input_source(feed_source);
}

inline void feed_reset() {
  key_feed() = KeyFeed{};
  term::set_input_source(feed_source);
}

// The key reader, the mouse and the clock as a test starts them: nothing
// typed, the feed as input, the clock standing at `ticks`.
inline void input_reset(std::uint32_t ticks) {
  keyboard_reset();
  set_hangup_hook([] {});
  mouse_reset();
  feed_reset();
  platform::clock_set_ticks(ticks);
}

// Gives the key reader its own input and clock back after a test.
inline void input_release() {
  term::set_input_source(nullptr);
  platform::clock_reset();
  mouse_reset();
  keyboard_reset();
}

// Terminal bytes of keys the tests use.
inline const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D",
                         kHome = "\x1b[H", kEnd = "\x1b[F", kIns = "\x1b[2~", kDel = "\x1b[3~",
                         kPgUp = "\x1b[5~", kPgDn = "\x1b[6~", kF5 = "\x1b[15~";
// An SGR mouse report; button 0 left, 2 right; rows and columns from 0.
inline std::string mouse_press(int button, int row, int column) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + "M";
}
inline std::string mouse_release(int button, int row, int column) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + "m";
}

}  // namespace ui::test
