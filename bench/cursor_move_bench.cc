// Bytes sent to the terminal for one cursor movement in a full file window
// (100 entries, five columns of 17 rows on 80x25): a move that stays on the
// screen redraws two entries and must cost at most 120 bytes; a move that
// scrolls redraws the window and is shown for comparison.  Exits with 1
// when an on-screen move goes over the limit.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/cursor_moves.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/terminal_display.h"

namespace {

constexpr std::size_t kLimit = 120;

std::vector<filewin::FileEntry> make_entries(int count) {
  std::vector<filewin::FileEntry> entries(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    std::snprintf(entries[static_cast<std::size_t>(k)].name, filewin::kEntryNameSize,
                  "FILE%04d.TXT", k);
    entries[static_cast<std::size_t>(k)].sequence = static_cast<std::uint16_t>(k);
  }
  return entries;
}

}  // namespace

int main() {
  ui::screen_reset();
  app::app_state_reset();
  app::settings_reset();
  filewin::filewin_state_reset();
  app::app().screen_ready = true;

  std::vector<filewin::FileEntry> entries = make_entries(100);
  filewin::FileWindow& window = filewin::current_window();
  window.entries = entries.data();
  window.entry_count = static_cast<std::uint16_t>(entries.size());
  window.capacity = window.entry_count;
  std::strcpy(window.path, "C:\\WORK");
  window.top_row = 7;
  window.height = 17;
  window.first_entry_row = 7;
  window.entry_rows = 17;
  window.cursor = 20;
  filewin::compute_layout(window);
  filewin::draw_frame();
  filewin::draw_window(true);

  ui::DisplayState display;
  ui::display_render(display, ui::screen());  // the whole screen once

  // Round trips that stay on the screen: every direction, short and long.
  const ui::KeyCode keys[] = {ui::kKeyDown,  ui::kKeyRight, ui::kKeyUp,     ui::kKeyLeft,
                              ui::kKeyCtrlZ, ui::kKeyCtrlW, ui::kKeyRight,  ui::kKeyRight,
                              ui::kKeyLeft,  ui::kKeyLeft,  ui::kKeyCtrlRight, ui::kKeyCtrlLeft};
  std::vector<std::size_t> bytes;
  for (int round = 0; round < 200; ++round) {
    for (ui::KeyCode key : keys) {
      filewin::move_cursor(key);
      bytes.push_back(ui::display_render(display, ui::screen()).size());
    }
  }
  std::sort(bytes.begin(), bytes.end());
  const std::size_t median = bytes[bytes.size() / 2];
  const std::size_t most = bytes.back();
  std::printf("%-32s %6zu bytes median %6zu bytes max (limit %zu)\n", "cursor move on screen",
              median, most, kLimit);

  window.cursor = 84;
  filewin::compute_layout(window);
  filewin::draw_window(true);
  ui::display_render(display, ui::screen());
  filewin::move_cursor(ui::kKeyDown);  // scrolls by one entry
  std::printf("%-32s %6zu bytes\n", "cursor move that scrolls",
              ui::display_render(display, ui::screen()).size());
  return most <= kLimit ? 0 : 1;
}
