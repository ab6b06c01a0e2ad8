/*
 * Turns the terminal's mouse reports into key codes and keeps a highlighted cell on the screen at
 * the mouse's position. Reports wait in the driver's queue until get_event polls: it reads the
 * buttons first and, when no button event results, the motion. All of it shares the one MouseState
 * behind mouse(), and reports are dropped until mouse_init has found a mouse. Highlighting is a
 * toggle on the screen buffer, so drawn and dark must keep step with what the buffer shows.
 */
#include "ui/mouse.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {
namespace {

bool terminal_has_mouse() { return term::terminal_active(); }

int screen_rows() { return screen().screen_rows; }

// Drawing and removing are the same XOR of the attribute with 77h.
void toggle_cell(int row, int column) {
  // 77h flips the colour bits of both halves and leaves bits 3 and 7 alone: 1Eh becomes 69h, and a
  // second toggle gives 1Eh back.
  Cell c = cell_at(row, column);
  set_cell(row, column, make_cell(cell_char(c), static_cast<std::uint8_t>(cell_attr(c) ^ 0x77)));
}

bool cell_visible(const MouseState& m) { return m.drawn && !m.dark; }

void move_cell(MouseState& m, int row, int column) {
  // The old cell is restored before the position changes, since only the stored position tells
  // which cell carries the highlight.
  if (cell_visible(m)) toggle_cell(m.row, m.column);
  m.row = row;
  m.column = column;
  if (cell_visible(m)) toggle_cell(m.row, m.column);
}

// The button mask after a report.
int buttons_after(const MouseReport& r, int buttons) {
  int mask = r.button == kMouseButtonLeft ? kLeftButtonMask
           : r.button == kMouseButtonRight ? kRightButtonMask
           : r.button == kMouseButtonsAll ? (kLeftButtonMask | kRightButtonMask) : 0;
  if (r.action == MouseAction::kPress) return buttons | mask;
  if (r.action == MouseAction::kRelease) return buttons & ~mask;
  return buttons;
}

// Counts the cells from the last report to this one.
void apply_motion(MouseDriver& d, const MouseReport& r, const MouseState& m) {
  // Clamping before counting means that pushing past an edge adds no motion. Going from column 40
  // to 43 adds 24 mickeys; applying the same report again adds 0, which mouse_driver_buttons
  // relies on when it holds a report back.
  int row = std::clamp(r.row, 0, screen_rows() - 1);
  int column = std::clamp(r.column, 0, kScreenColumns - 1);
  d.mickeys_x += (column - d.pointer_column) * m.mickeys_per_column;
  d.mickeys_y += (row - d.pointer_row) * m.mickeys_per_row;
  d.pointer_row = row;
  d.pointer_column = column;
}

void drop_first_report(MouseDriver& d) {
  std::move(d.queue.begin() + 1, d.queue.begin() + static_cast<std::ptrdiff_t>(d.queued),
            d.queue.begin());
  --d.queued;
}

// One button of Algorithms 3, step 3.
KeyCode button_event(MouseButtonState& b, int buttons, int previous, std::uint32_t now) {
  bool down = (buttons & b.mask) != 0;
  bool was_down = (previous & b.mask) != 0;
  if (down && !was_down) {
    b.delay = 8;
    b.press_time = now;
    // Unsigned subtraction gives the right interval even when the tick count wraps. A left press
    // within 4 ticks of the last release yields 232 instead of 230.
    return now - b.release_time <= 4 ? b.base + 2 : b.base;
  }
  if (down) {
    // The first repeat is due 8 ticks after the press and later ones 2 apart: pressed at 100, then
    // 108, 110, 112.
    if (now - b.press_time < b.delay) return 0;
    b.delay = 2;
    b.press_time = now;
    return b.base + 6;
  }
  if (was_down) {
    b.release_time = now;
    return b.base + 4;
  }
  return 0;
}

// Step 4's motion event: whole cells from the mickeys, the rest kept.
KeyCode motion_event(MouseState& m) {
  int x = 0;
  int y = 0;
  mouse_driver_motion(x, y);
  m.remainder_x += x;
  m.remainder_y += y;
  // Division rounds toward zero, so the remainder keeps its sign: -20 mickeys at 8 a column is -2
  // cells with -4 kept.
  int across = m.remainder_x / m.mickeys_per_column;
  int down = m.remainder_y / m.mickeys_per_row;
  if (across != 0) m.remainder_x %= m.mickeys_per_column;
  if (down != 0) m.remainder_y %= m.mickeys_per_row;
  if (across == 0 && down == 0) return 0;
  if (m.drawn) {
    move_cell(m, std::clamp(m.row + down, 0, screen_rows() - 1),
              std::clamp(m.column + across, 0, kScreenColumns - 1));
  }
  // A tie counts as sideways: one row down and one column right is a move right.
  if (std::abs(down) > std::abs(across)) return down > 0 ? kMouseMoveDown : kMouseMoveUp;
  return across > 0 ? kMouseMoveRight : kMouseMoveLeft;
}

}  // namespace

MouseState& mouse() {
  static MouseState the_mouse_state;
  return the_mouse_state;
}

void mouse_reset() { mouse() = MouseState{}; }

void mouse_driver_report(const MouseReport& report) {
  MouseState& m = mouse();
  if (!m.present) return;
  MouseDriver& d = m.driver;
  if (d.queued == d.queue.size()) {
    // Full: the oldest report takes effect at once rather than be lost.
    apply_motion(d, d.queue[0], m);
    d.buttons = buttons_after(d.queue[0], d.buttons);
    drop_first_report(d);
  }
  d.queue[d.queued++] = report;
}

// With a move, a left press and its release queued, the first call returns 0 and leaves the press
// waiting; once mouse_driver_motion has been called, the next two calls return 1 and 0.
int mouse_driver_buttons() {
  MouseState& m = mouse();
  MouseDriver& d = m.driver;
  while (d.queued > 0) {
    const MouseReport& r = d.queue[0];
    apply_motion(d, r, m);
    int after = buttons_after(r, d.buttons);
    if (after != d.buttons) {
      // The motion before a click is read first, so the click lands on
      // the cell where it was made.
      if (d.mickeys_x != 0 || d.mickeys_y != 0) break;
      d.buttons = after;
      drop_first_report(d);
      break;
    }
    drop_first_report(d);
  }
  return d.buttons;
}

void mouse_driver_motion(int& x, int& y) {
  MouseDriver& d = mouse().driver;
  x = d.mickeys_x;
  y = d.mickeys_y;
  d.mickeys_x = 0;
  d.mickeys_y = 0;
}

bool mouse_init() {
  MouseState& m = mouse();
  bool (*detect)() = m.detect != nullptr ? m.detect : terminal_has_mouse;
  m.present = detect();
  if (!m.present) return false;
  // Restores the highlighted cell while row and column still name it; they are overwritten below.
  if (m.drawn && !m.dark) toggle_cell(m.row, m.column);
  m.drawn = false;
  m.dark = false;
  m.driver = MouseDriver{};
  m.mickeys_per_column = 8;
  m.mickeys_per_row = 16;
  m.remainder_x = 0;
  m.remainder_y = 0;
  m.buttons_down = 0;
  m.row = screen_rows() / 2;
  m.column = 40;
  // The driver was just cleared to cell 0,0; without this the first report would count the whole
  // way from that corner.
  m.driver.pointer_row = m.row;
  m.driver.pointer_column = m.column;
  std::uint32_t now = tick_count();
  for (MouseButtonState& b : m.buttons) {
    b.delay = 8;
    b.press_time = now;
    b.release_time = now - 0x80000000u;  // long ago: the first press is no double click
  }
  if (term::terminal_active() && m.use_mouse) term::terminal_set_mouse_reporting(true);
  return true;
}

void set_use_mouse(bool on) {
  MouseState& m = mouse();
  m.use_mouse = on;
  // Without the setting the terminal keeps its own use of the mouse
  // (selecting text).
  if (m.present && term::terminal_active()) term::terminal_set_mouse_reporting(on);
}

void show_mouse_cell(bool on) {
  MouseState& m = mouse();
  // Toggling again in the same state would undo the highlight, hence the test against drawn.
  if (!m.present || m.dark || m.drawn == on) return;
  toggle_cell(m.row, m.column);
  m.drawn = on;
}

void set_mouse_cell(int row, int column) {
  MouseState& m = mouse();
  move_cell(m, row, column);
  m.driver.pointer_row = row;
  m.driver.pointer_column = column;
}

void get_mouse_cell(int& row, int& column) {
  row = mouse().row;
  column = mouse().column;
}

KeyCode get_event() {
  MouseState& m = mouse();
  if (!m.present || !m.use_mouse) return get_key();
  std::uint32_t last_blink = tick_count();
  KeyCode event = 0;
  for (;;) {
    int waiting = 0;
    if (event != 0 || peek_key(waiting) || keyboard_ended()) break;
    std::uint32_t now = tick_count();
    if (m.drawn && now - last_blink > 4) {
      toggle_cell(m.row, m.column);
      m.dark = !m.dark;
      last_blink = now;
    }
    int buttons = mouse_driver_buttons();
    KeyCode left = button_event(m.buttons[0], buttons, m.buttons_down, now);
    KeyCode right = button_event(m.buttons[1], buttons, m.buttons_down, now);
    m.buttons_down = buttons;
    // Presses, doubles and releases outrank held repeats, so holding the left button does not hide
    // a right click. When both buttons change at once, the left one's event wins.
    if (left != 0 && left != kMouseLeftHeld) {
      event = left;
    } else if (right != 0 && right != kMouseRightHeld) {
      event = right;
    } else if (left != 0) {
      event = left;
    } else if (right != 0) {
      event = right;
    } else {
      // Reading the motion also empties the mickeys, which lets mouse_driver_buttons take a click
      // it was holding back.
      event = motion_event(m);
    }
    if (event == 0) {
      // Nothing yet: show the blink, then wait for input or the next tick.
      screen_flush();
      pump_input(platform::kMillisecondsPerTick);
    }
  }
  if (m.buttons_down == (kLeftButtonMask | kRightButtonMask)) {
    if (event == kMouseLeftPress || event == kMouseRightPress) event = kMouseBothPress;
    if (event == kMouseLeftHeld || event == kMouseRightHeld) event = kMouseBothHeld;
  }
  // The cell may have moved while dark, so it is lit again at its present position.
  if (m.dark) {
    m.dark = false;
    toggle_cell(m.row, m.column);
  }
  return event != 0 ? event : get_key();
}

}  // namespace ui
