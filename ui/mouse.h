// The mouse: an emulated two-button mouse driver fed by the terminal's
// mouse reports, and the state get_event keeps about it.
//
// The driver answers the two questions the program asks a mouse driver:
// which buttons are down (function 03h) and how far it has moved since the
// last question, in mickeys (function 0Bh).  One cell across is 8 mickeys,
// one row 16.  The driver tracks the pointer cell (clamped to the screen)
// and counts each cell moved; `set_mouse_cell` moves its pointer too, so the
// mouse cell follows the terminal's pointer cell for cell.
//
// Reports wait in a small queue and are taken in order when the buttons
// are read.  A press or release is held back while motion before it has
// not been read yet (so a click acts where it was made), and one reading
// takes at most one button change (so a quick click shows both halves).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/input_decoder.h"
#include "ui/keys.h"

namespace ui {

enum : int { kLeftButtonMask = 1, kRightButtonMask = 2 };

struct MouseDriver {
  int buttons = 0;     // down: bit 0 left, bit 1 right
  int mickeys_x = 0;   // motion since the last reading
  int mickeys_y = 0;
  int pointer_row = 0;  // the cell of the last report
  int pointer_column = 0;
  std::array<MouseReport, 32> queue{};
  std::size_t queued = 0;
};

struct MouseButtonState {
  std::uint16_t mask = 0;
  std::uint16_t base = 0;   // 230 left, 231 right
  std::uint16_t delay = 8;  // ticks until the next held repeat
  std::uint32_t press_time = 0;
  std::uint32_t release_time = 0;
};

struct MouseState {
  bool present = false;
  bool use_mouse = false;
  int row = 12;
  int column = 40;
  int mickeys_per_column = 8;
  int mickeys_per_row = 16;
  int remainder_x = 0;
  int remainder_y = 0;
  int buttons_down = 0;
  bool dark = false;   // the blink has taken the cell away for now
  bool drawn = false;  // show_mouse_cell(1) is in force
  std::array<MouseButtonState, 2> buttons{{{kLeftButtonMask, 230}, {kRightButtonMask, 231}}};
  MouseDriver driver;
  // Whether a mouse is there; the terminal's reporting when it is ours.
  bool (*detect)() = nullptr;
};

MouseState& mouse();
// No mouse, nothing drawn, the driver empty; `detect` back to the terminal.
void mouse_reset();

// A report from the terminal; ignored when there is no mouse.
void mouse_driver_report(const MouseReport& report);
// Function 03h: the buttons down after taking the queued reports.
int mouse_driver_buttons();
// Function 0Bh: the mickeys moved since the last call.
void mouse_driver_motion(int& x, int& y);

}  // namespace ui
