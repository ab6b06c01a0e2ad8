// Types arbitrary terminal bytes into the line editor: the first bytes
// choose the field's width, its text, the cursor and the exit keys; the
// rest is typed.  When the bytes run out, input ends and the key reader's
// hang-up hook leaves the editor.  Checks that what the editor returns
// fits its field and that nothing is drawn outside the field's row.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/tty_input.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

struct InputEnded {};

const std::uint8_t* g_bytes = nullptr;
std::size_t g_left = 0;

term::ReadResult fuzz_source(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  if (g_left == 0) {
    if (timeout_ms == 0) return {term::ReadStatus::kTimeout, 0};
    return {term::ReadStatus::kEnd, 0};
  }
  // A few bytes at a time, as typed.
  std::size_t n = g_left < capacity ? g_left : capacity;
  if (n > 7) n = 7;
  std::memcpy(buffer, g_bytes, n);
  g_bytes += n;
  g_left -= n;
  return {term::ReadStatus::kBytes, n};
}

void end_of_input() { throw InputEnded{}; }

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int kRow = 5;
constexpr int kColumn = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int width = 1 + data[0] % 76;
  const std::size_t text_length = data[1] % 80;
  const int cursor = data[2] % 80;
  ui::EditOptions options;
  options.exit_keys = static_cast<std::uint16_t>(data[3] & 0x3C);
  options.flags = static_cast<std::uint16_t>(data[3] & 1);
  data += 4;
  size -= 4;
  std::string text(reinterpret_cast<const char*>(data), text_length < size ? text_length : size);
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  data += text.size();
  size -= text.size();

  ui::screen_reset();
  ui::keyboard_reset();
  ui::mouse_reset();
  ui::prompts_reset();
  ui::clear_screen();
  platform::clock_set_ticks(100);
  ui::set_hangup_hook(end_of_input);
  g_bytes = data;
  g_left = size;
  term::set_input_source(fuzz_source);

  const ui::ScreenState before = ui::screen();
  std::optional<std::string> result;
  try {
    ui::set_position(kRow, kColumn);
    result = ui::edit_line(width, text.c_str(), cursor > width ? width : cursor, &options);
  } catch (const InputEnded&) {
  }
  if (result) check(static_cast<int>(result->size()) <= width);
  const ui::ScreenState& after = ui::screen();
  for (int r = 0; r < ui::screen().screen_rows; ++r) {
    if (r == kRow) continue;
    for (int c = 0; c < ui::kScreenColumns; ++c)
      check(after.cells[r * ui::kScreenColumns + c] == before.cells[r * ui::kScreenColumns + c]);
  }
  term::set_input_source(nullptr);
  return 0;
}
