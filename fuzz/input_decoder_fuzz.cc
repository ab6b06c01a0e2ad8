// Feeds arbitrary terminal input to the decoder, and then through the key
// reader, checking that every byte is consumed, the buffers stay within
// their bounds and the decoder never waits on more than a sequence's worth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/tty_input.h"
#include "ui/input_decoder.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/mouse.h"

namespace {

#define CHECK(cond)        \
  do {                     \
    if (!(cond)) std::abort(); \
  } while (0)

const std::uint8_t* g_data = nullptr;
std::size_t g_left = 0;

// Hands the input out in pieces of varying size, as a terminal would.
term::ReadResult fuzz_read(std::uint8_t* buffer, std::size_t capacity, int) {
  if (g_left == 0) return {term::ReadStatus::kEnd, 0};
  std::size_t n = 1 + (g_data[0] % 17);
  if (n > g_left) n = g_left;
  if (n > capacity) n = capacity;
  std::memcpy(buffer, g_data, n);
  g_data += n;
  g_left -= n;
  return {term::ReadStatus::kBytes, n};
}

struct HungUp {};

void check_decoder(std::span<const std::uint8_t> input, std::span<const ui::KeyString> strings,
                   bool eighth_bit_meta = false) {
  while (!input.empty()) {
    ui::Decoded d = ui::decode_input(input, false, strings, eighth_bit_meta);
    if (d.answer == ui::DecodeAnswer::kNeedMore) {
      CHECK(d.length == 0);
      CHECK(input.size() < ui::kMaxSequenceLength);
      d = ui::decode_input(input, true, strings, eighth_bit_meta);
      CHECK(d.answer != ui::DecodeAnswer::kNeedMore);
    }
    CHECK(d.length >= 1 && d.length <= input.size());
    if (d.answer == ui::DecodeAnswer::kMouse) {
      CHECK(d.mouse.row >= 0 && d.mouse.column >= 0);
    }
    input = input.subspan(d.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<ui::KeyString> strings = ui::key_strings_from_terminfo(
      {{"kf1", "\x1b[99~"}, {"khome", "\x1bOw"}, {"kLFT5", "\x1b[1;5D"}});
  check_decoder({data, size}, {});
  check_decoder({data, size}, strings);
  check_decoder({data, size}, strings, true);

  // The same bytes through the key reader, with a mouse attached.
  ui::keyboard_reset();
  ui::mouse_reset();
  ui::mouse().detect = [] { return true; };
  ui::set_use_mouse(true);
  ui::mouse_init();
  ui::set_hangup_hook([] { throw HungUp{}; });
  platform::clock_set_ticks(0);
  term::set_input_source(fuzz_read);
  g_data = data;
  g_left = size;
  try {
    for (std::size_t keys = 0; keys <= size; ++keys) {
      ui::KeyCode code = (keys % 3 == 2) ? ui::get_event() : ui::get_key();
      CHECK(code >= 0 && code <= 255);
      const ui::KeyboardState& k = ui::keyboard();
      CHECK(k.pair_count <= ui::kKeyBufferSize);
      CHECK(k.byte_count <= ui::kInputBytesSize);
      CHECK(ui::mouse().driver.queued <= ui::mouse().driver.queue.size());
      if (keys % 7 == 6) ui::flush_keys();
    }
    CHECK(false);  // every key takes at least one byte, so input ends first
  } catch (const HungUp&) {
  }
  CHECK(g_left == 0);
  term::set_input_source(nullptr);
  return 0;
}
