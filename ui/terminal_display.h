// The terminal back end of the screen: sends the cell buffer to the
// terminal as differences from what the terminal last showed.
//
// `DisplayState` is a second grid holding what the terminal shows, with the
// terminal's real cursor position, colours, character set and cursor shape
// ("unknown" after a full repaint starts or a child program has had the
// terminal).  `display_render` turns the difference between that and the
// screen into bytes and updates the record; it touches no terminal, so
// tests and the benchmark call it directly.  Changed cells are batched per
// line, the cursor is moved only when the next changed cell is not where it
// stands, and colours are sent only when they change.
//
// Attributes: colour (mode 3) maps bits 0-2 and 4-6 through the CGA colour
// order (1 blue, 4 red) onto the ANSI colours, bit 3 to the bright
// foreground, bit 7 to blink.  Monochrome (mode 7) shows bit 3 as bold, a
// background as reverse, foreground 1 as underline, and 00h/08h/80h/88h as
// nothing.
#pragma once

#include <array>
#include <string>

#include "ui/screen.h"

namespace ui {

struct DisplayState {
  std::array<Cell, kMaxScreenRows * kScreenColumns> shown{};
  bool valid = false;  // false: the next render repaints every cell
  int rows_shown = 0;
  int cursor_row = -1;     // where the terminal's cursor stands, -1 unknown;
  int cursor_column = -1;  // column 80 is the pending wrap after column 79
  int style = -1;          // the colours in force (style_key), -1 unknown
  int cursor_visible = -1;  // -1 unknown
  int cursor_block = -1;    // 1 block, 0 underline, -1 unknown
  bool alternate = false;   // in the alternate character set

  // How to draw, from the terminal's description.
  bool utf8 = true;
  std::string acsc, enter_acs, exit_acs;
  bool cursor_styles = true;
};

DisplayState& display();
// A fresh record for a UTF-8 terminal with nothing shown.
void display_reset();
// Forgets what the terminal shows: the next render repaints everything.
void display_invalidate(DisplayState& display_state);

// The bytes that make the terminal show `state`, and updates the record.
std::string display_render(DisplayState& display_state, const ScreenState& state);

// The text of the notice shown while the terminal is too small.
std::string display_size_notice(int rows);

// Takes the terminal over and attaches this back end to the screen;
// false when there is no terminal.  Call before screen_init, which reads
// the terminal's size and colours from the screen state.
bool display_start();
// Sends the differences; while the terminal is smaller than 80 by
// screen_rows it shows the notice and waits for the terminal to grow.
void display_flush();

}  // namespace ui
