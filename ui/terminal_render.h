// The cell buffer as terminal bytes: what must be sent to make the
// terminal show the screen, given what it shows now.
//
// `DisplayState` is a second grid holding what the terminal shows, with the
// terminal's real cursor position, graphic rendition (the pen), character
// set and cursor shape ("unknown" after a full repaint starts or a child
// program has had the terminal).  `display_render` turns the difference
// between that and the screen into bytes and updates the record; it touches
// no terminal, so tests and the benchmarks call it directly.
//
// What keeps the bytes few:
//   - only cells that differ are sent, batched per line; the cursor is moved
//     only when the next changed cell is not where it stands, by the
//     shortest of CR, CR LF, a few cells rewritten, CUF (where the
//     terminal has it) or CUP;
//   - an attribute change sends only the parts of the pen that change;
//   - a run of equal cells is one cell and REP, where the terminal has REP
//     and the glyph is one byte (tmux and GNU screen repeat no UTF-8
//     character);
//   - blanks up to the end of a row are EL (or ECH where EL is missing),
//     and a long run of blanks ECH where REP is missing, when the erase
//     gives the cells their colour (terminfo bce) or the colour is the
//     terminal's default;
//   - a full repaint clears the screen in the most common blank's colours
//     (where erasing keeps them), so those cells need not be sent.
//
// Attributes: colour (mode 3) maps bits 0-2 and 4-6 through the CGA colour
// order (1 blue, 4 red) onto the ANSI colours, bit 3 to the bright
// foreground (SGR 90-97, or bold plus 30-37 where the terminal has fewer
// than 16 colours), bit 7 to blink.  Monochrome (mode 7) shows bit 3 as
// bold, a background as reverse, foreground 1 as underline, and
// 00h/08h/80h/88h as nothing.
#pragma once

#include <array>
#include <string>

#include "ui/screen.h"

namespace ui {

// A graphic rendition as SGR numbers; -1 is unknown.
struct Pen {
  int foreground = -1;  // 30-37, 90-97, 39 the terminal's default
  int background = -1;  // 40-47, 49 the terminal's default
  int bold = -1;        // 0 or 1
  int underline = -1;
  int blink = -1;
  int reverse = -1;
  bool operator==(const Pen&) const = default;
};

struct DisplayState {
  std::array<Cell, kMaxScreenRows * kScreenColumns> shown{};
  bool valid = false;  // false: the next render repaints every cell
  int rows_shown = 0;
  // The rows the terminal has; a screen taller than that shows its top
  // rows until it is laid out for the terminal again.
  int display_rows = kMaxScreenRows;
  int cursor_row = -1;     // where the terminal's cursor stands, -1 unknown;
  int cursor_column = -1;  // column 80 is the pending wrap after column 79
  Pen pen;                  // the rendition in force
  int cursor_visible = -1;  // -1 unknown
  int cursor_block = -1;    // 1 block, 0 underline, -1 unknown
  bool alternate = false;   // in the alternate character set

  // How to draw, from the terminal's description.
  bool utf8 = true;
  std::string acsc, enter_acs, exit_acs;
  bool cursor_styles = true;
  bool bright_colours = true;           // 16 colours or more
  bool erase_keeps_background = true;   // bce
  bool erase_characters = true;         // ECH
  bool erase_line = true;               // EL
  bool cursor_forward = true;           // CUF
  bool repeat_character = true;         // REP, for glyphs of one byte

  // What ends the program from the size notice (terminal_display.h).
  void (*size_notice_quit)() = nullptr;
};

DisplayState& display();
// A fresh record for a UTF-8 xterm with nothing shown.
void display_reset();
// Forgets what the terminal shows: the next render repaints everything.
void display_invalidate(DisplayState& display_state);

// The bytes that make the terminal show `state`, and updates the record.
std::string display_render(DisplayState& display_state, const ScreenState& state);

}  // namespace ui
