// Start-up, the line modes, leaving and re-entering the display, and the
// hardware cursor.
//
// The host has no video BIOS: the terminal is the display.  The "BIOS" row
// count starts at 25 as on a freshly booted machine (or at FMLINES, 43 or
// 50, as if the display were already in that mode); the adapter counts as
// VGA when the terminal has at least 50 rows and EGA at 43 to 49, so the
// 43/50-line switch gives what the terminal can show.  A terminal of 24
// rows or fewer runs with screen_rows 24 (the BIOS count stays 25), and in
// the 25-line mode the row count follows the terminal between 24 and 25
// as it is resized.  The working mode is 3 on a colour terminal and 7
// (monochrome) otherwise.  Snow checking,
// fonts and DESQview do not exist; their settings are kept but do nothing.
#include "ui/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/environment.h"
#include "ui/mouse.h"

namespace ui {
namespace {

constexpr std::uint8_t kHiddenStart = 0x20;

// The line count FMLINES asks to start with, when the display can show it.
int startup_lines_from_environment(int display_rows) {
  const std::optional<std::string>& value = platform::environment().fmlines;
  if (!value) return 25;
  if (*value == "43" && display_rows >= 43) return 43;
  if (*value == "50" && display_rows >= 50) return 50;
  return 25;
}

void load_scheme_for_mode() {
  const auto& scheme = screen().working_mode == 3 ? kColourScheme : kMonochromeScheme;
  load_role_attributes(scheme.data());
}

}  // namespace

int bios_row_count() { return screen().bios_rows; }

int desqview_version() { return 0; }

int video_adapter_class() {
  const ScreenState& s = screen();
  if (s.working_mode == 7) return 0;
  if (s.display_rows >= 50) return 2;
  if (s.display_rows >= 43) return 1;
  return 0;
}

int set_line_mode(int rows) {
  ScreenState& s = screen();
  int adapter = video_adapter_class();
  if (adapter == 0) return s.bios_rows;  // no font to load: nothing changes
  if (rows == 25) {
    if (adapter == 1) s.emulation_bit = false;
    s.bios_rows = 25;
    return 25;
  }
  if (adapter == 1) s.emulation_bit = true;
  s.cursor_shape = CursorShape{kHiddenStart, 0};
  s.bios_rows = adapter == 2 ? 50 : 43;
  return s.bios_rows;
}

void screen_init() {
  ScreenState& s = screen();
  s.working_mode = s.display_colour ? 3 : 7;
  s.startup_mode = s.working_mode;
  s.startup_cursor = CursorShape{6, 7};
  s.startup_emulation_bit = false;
  s.emulation_bit = false;
  s.bios_rows = startup_lines_from_environment(s.display_rows);
  s.startup_rows = s.bios_rows;
  int adapter = video_adapter_class();
  s.snow_check = adapter == 0 && s.working_mode != 7;
  load_scheme_for_mode();
  s.multitasker = false;
  // A terminal of 24 rows (xterm's default, or 25 less a status line)
  // keeps every row: the layouts follow screen_rows.  One smaller still
  // gets the notice, asking for the 24 rows that suffice.
  s.screen_rows = adapter != 0 ? s.startup_rows : 25;
  s.screen_rows = screen_rows_for_display(s);
  if (s.screen_rows > 25) {
    s.normal_cursor = CursorShape{6, static_cast<std::uint8_t>(adapter == 1 ? 0 : 7)};
    s.emulation_bit = true;
  } else {
    s.normal_cursor = s.startup_cursor;
  }
  cursor_hide();
  select_role(kRoleNormal);
  s.output_position = 0;
  clear_screen();
}

int screen_rows_for_display(const ScreenState& s) {
  if (s.screen_rows > 25) return s.screen_rows;
  return s.display_rows <= 24 ? 24 : 25;
}

int screen_minimum_display_rows(const ScreenState& s) { return s.screen_rows > 25 ? s.screen_rows : 24; }

bool screen_follow_display_rows() {
  ScreenState& s = screen();
  const int rows = screen_rows_for_display(s);
  if (rows == s.screen_rows) return false;
  s.screen_rows = rows;
  s.cursor_row = std::min(s.cursor_row, rows - 1);
  s.output_position = std::min(s.output_position, rows * kScreenColumns * 2 - 2);
  MouseState& m = mouse();
  m.row = std::min(m.row, rows - 1);
  m.driver.pointer_row = std::min(m.driver.pointer_row, rows - 1);
  return true;
}

void screen_set_extended_lines() {
  ScreenState& s = screen();
  int adapter = video_adapter_class();
  if (adapter == 0 || desqview_version() != 0) return;
  s.screen_rows = set_line_mode(43);
  s.normal_cursor = CursorShape{7, static_cast<std::uint8_t>(adapter == 1 ? 0 : 7)};
}

void screen_leave() {
  ScreenState& s = screen();
  // The working mode is always the mode found at start here, so the
  // display is only cleared, never switched.
  set_attribute(0x07);
  clear_screen();
  if (video_adapter_class() != 0 && bios_row_count() != s.startup_rows) set_line_mode(s.startup_rows);
  s.cursor_row = 0;
  s.cursor_column = 0;
  s.emulation_bit = s.startup_emulation_bit;
  s.cursor_shape = s.startup_cursor;
  if (s.backend && s.backend->leave) s.backend->leave();
}

void screen_reenter() {
  ScreenState& s = screen();
  if (s.backend && s.backend->reenter) s.backend->reenter();
  cursor_hide();
  if (video_adapter_class() != 0 && bios_row_count() != s.screen_rows) set_line_mode(s.screen_rows);
  if (s.screen_rows > 25) s.emulation_bit = true;
}

void cursor_to_position() {
  ScreenState& s = screen();
  s.cursor_row = s.output_position / (kScreenColumns * 2);
  s.cursor_column = (s.output_position % (kScreenColumns * 2)) / 2;
}

void cursor_hide() { screen().cursor_shape = CursorShape{kHiddenStart, 0}; }

void cursor_show() { screen().cursor_shape = screen().normal_cursor; }

void cursor_show_at_position() {
  cursor_to_position();
  cursor_show();
}

void cursor_show_tall() {
  ScreenState& s = screen();
  if (s.normal_cursor.start == 0) return;
  s.cursor_shape = CursorShape{static_cast<std::uint8_t>(s.normal_cursor.start - 1), s.normal_cursor.end};
}

bool cursor_is_hidden(const ScreenState& state) { return (state.cursor_shape.start & kHiddenStart) != 0; }

bool cursor_is_tall(const ScreenState& state) {
  return !cursor_is_hidden(state) && state.cursor_shape.start < state.normal_cursor.start;
}

void cursor_save() {
  ScreenState& s = screen();
  s.saved_cursor = ScreenState::SavedCursor{s.output_position, s.cursor_row, s.cursor_column, s.cursor_shape};
}

void cursor_restore() {
  ScreenState& s = screen();
  s.output_position = s.saved_cursor.output_position;
  s.cursor_row = s.saved_cursor.row;
  s.cursor_column = s.saved_cursor.column;
  s.cursor_shape = s.saved_cursor.shape;
}

}  // namespace ui
