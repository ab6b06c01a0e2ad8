// Differential redraw of the cell buffer onto the terminal, and the back
// end that the screen layer calls to flush, leave and re-enter.
#include "ui/terminal_display.h"

#include <cstdio>

#include "platform/terminal.h"
#include "ui/cp437.h"

namespace ui {
namespace {

// One past the last addressable column, so no move_to target can equal it and a move after column
// 79 is always sent.
constexpr int kPendingWrap = kScreenColumns;
// CGA colour number to ANSI colour number (CGA: 1 blue, 4 red).
constexpr int kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Monochrome styles carry this bit so they never equal a colour attribute.
constexpr int kMono = 0x100;
constexpr int kMonoBold = 0x01, kMonoUnderline = 0x02, kMonoReverse = 0x04, kMonoBlink = 0x08,
              kMonoInvisible = 0x10;

// Reduces an attribute to a key; equal keys need no new colour sequence. A colour key is the
// attribute itself, 0 to 255. In monochrome, 09h gives bold and underline, 103h, while F0h gives
// reverse and blink, 10Ch.
int style_key(std::uint8_t attribute, bool monochrome) {
  if (!monochrome) return attribute;
  if ((attribute & 0x77) == 0) return kMono | kMonoInvisible;
  int key = kMono;
  if (attribute & 0x08) key |= kMonoBold;
  if (attribute & 0x70) {
    key |= kMonoReverse;
  } else if ((attribute & 0x07) == 1) {
    key |= kMonoUnderline;
  }
  if (attribute & 0x80) key |= kMonoBlink;
  return key;
}

// The leading 0 clears earlier styles, so the sequence depends on the key alone. Colour 1Eh has
// bit 3 set, so foreground 6 becomes 90 + 3 and background 1 becomes 40 + 4: 0;93;44.
void append_sgr(std::string& out, int key) {
  char text[32];
  if (key & kMono) {
    out += "\x1b[0";
    if (key & kMonoBold) out += ";1";
    if (key & kMonoUnderline) out += ";4";
    if (key & kMonoBlink) out += ";5";
    if (key & kMonoReverse) out += ";7";
    out += 'm';
    return;
  }
  int fg = ((key & 0x08) ? 90 : 30) + kCgaToAnsi[key & 0x07];
  int bg = 40 + kCgaToAnsi[(key >> 4) & 0x07];
  std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", fg, bg, (key & 0x80) ? ";5" : "");
  out += text;
}

void append_cup(std::string& out, int row, int column) {
  if (row == 0 && column == 0) {
    out += "\x1b[H";
    return;
  }
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
  out += text;
}

struct Renderer {
  DisplayState& d;
  const ScreenState& s;
  bool monochrome;
  std::string out;

  // The glyph of a code as the terminal takes it, and whether it needs
  // the alternate character set.
  std::string_view glyph(std::uint8_t code, bool& alternate, char& narrow) const {
    alternate = false;
    if (d.utf8) return cp437_utf8(code);
    NarrowGlyph g = cp437_narrow(code, d.acsc);
    alternate = g.alternate;
    narrow = g.ch;
    // The view points into the caller's narrow, which must outlive it; the UTF-8 path leaves
    // narrow unset.
    return std::string_view(&narrow, 1);
  }

  // Tries the cheapest route first: nothing, a carriage return, a return with line feed, rewriting
  // a few cells, then an absolute address. An unknown cursor has row -1, which equals row - 1 when
  // the target is row 0; the test for a non-negative column stops that false match.
  void move_to(int row, int column) {
    if (d.cursor_row == row && d.cursor_column == column) return;
    if (d.cursor_row == row && column == 0 && d.cursor_column >= 0) {
      out += '\r';
    } else if (d.cursor_row == row - 1 && column == 0 && d.cursor_column >= 0) {
      out += "\r\n";
    } else if (!bridge_to(row, column)) {
      append_cup(out, row, column);
    }
    d.cursor_row = row;
    d.cursor_column = column;
  }

  // Rewrites the unchanged cells between the cursor and the target when
  // that is shorter than a cursor movement.
  bool bridge_to(int row, int column) {
    if (d.cursor_row != row || d.cursor_column < 0 || d.cursor_column >= column) return false;
    if (column - d.cursor_column > 4) return false;
    std::size_t cost = 0;
    for (int c = d.cursor_column; c < column; ++c) {
      Cell cell = s.cells[static_cast<std::size_t>(row * kScreenColumns + c)];
      if (style_key(cell_attr(cell), monochrome) != d.style) return false;
      bool alternate;
      char narrow;
      std::string_view g = glyph(cell_char(cell), alternate, narrow);
      if (alternate != d.alternate) return false;
      cost += g.size();
    }
    // Two three-byte UTF-8 glyphs cost 6 and are rewritten; three cost 9 and get a cursor address
    // instead.
    if (cost > 6) return false;
    // Cells left of the target were already drawn or found equal in this pass, so rewriting them
    // from the screen changes nothing visible.
    for (int c = d.cursor_column; c < column; ++c) put_cell(s.cells[static_cast<std::size_t>(row * kScreenColumns + c)]);
    return true;
  }

  void put_cell(Cell cell) {
    int key = style_key(cell_attr(cell), monochrome);
    if (key != d.style) {
      append_sgr(out, key);
      d.style = key;
    }
    // append_sgr sends only a plain reset for the invisible style, so the glyph itself has to
    // become a space.
    std::uint8_t code = key == (kMono | kMonoInvisible) ? ' ' : cell_char(cell);
    bool alternate;
    char narrow;
    std::string_view g = glyph(code, alternate, narrow);
    if (alternate != d.alternate) {
      out += alternate ? d.enter_acs : d.exit_acs;
      d.alternate = alternate;
    }
    out += g;
    ++d.cursor_column;
  }

  void repaint_start() {
    // Colours are reset before the erase because many terminals fill cleared cells with the
    // current background.
    out += "\x1b[0m";
    if (d.alternate) out += d.exit_acs;
    out += "\x1b[H\x1b[2J";
    d.alternate = false;
    d.style = -1;
    d.cursor_row = 0;
    d.cursor_column = 0;
  }

  // Scans row by row, left to right, so neighbouring changes follow on without cursor moves.
  void cells() {
    bool full = !d.valid || d.rows_shown != s.screen_rows;
    if (full) repaint_start();
    for (int row = 0; row < s.screen_rows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        auto index = static_cast<std::size_t>(row * kScreenColumns + column);
        Cell cell = s.cells[index];
        if (!full && d.shown[index] == cell) continue;
        move_to(row, column);
        put_cell(cell);
        d.shown[index] = cell;
      }
    }
    // Later writers, such as the notice in display_flush, send plain text that would otherwise
    // come out in the alternate set.
    if (d.alternate) {
      out += d.exit_acs;
      d.alternate = false;
    }
    d.valid = true;
    d.rows_shown = s.screen_rows;
  }

  // Runs after cells, whose drawing moves the terminal's cursor. The unknown value -1 differs from
  // both 0 and 1, so the first call after an invalidation always sends the visibility sequence.
  void cursor() {
    if (cursor_is_hidden(s)) {
      if (d.cursor_visible != 0) out += "\x1b[?25l";
      d.cursor_visible = 0;
      return;
    }
    int row = s.cursor_row < 0 ? 0 : s.cursor_row >= s.screen_rows ? s.screen_rows - 1 : s.cursor_row;
    int column = s.cursor_column < 0 ? 0 : s.cursor_column >= kScreenColumns ? kScreenColumns - 1 : s.cursor_column;
    if (d.cursor_row != row || d.cursor_column != column) {
      append_cup(out, row, column);
      d.cursor_row = row;
      d.cursor_column = column;
    }
    int block = cursor_is_tall(s) ? 1 : 0;
    if (d.cursor_styles && d.cursor_block != block) out += block ? "\x1b[2 q" : "\x1b[4 q";
    d.cursor_block = block;
    if (d.cursor_visible != 1) out += "\x1b[?25h";
    d.cursor_visible = 1;
  }
};

void backend_leave() {
  term::terminal_restore();
  display_invalidate(display());
}

void backend_reenter() {
  term::terminal_resume();
  display_invalidate(display());
}

constexpr ScreenBackend kTerminalBackend{display_flush, backend_leave, backend_reenter};

void read_geometry() {
  term::TerminalSize size = term::terminal_size();
  ScreenState& s = screen();
  s.display_rows = size.rows;
  s.display_columns = size.columns;
}

}  // namespace

DisplayState& display() {
  static DisplayState state;
  return state;
}

void display_reset() { display() = DisplayState{}; }

// Keeps the drawing settings such as utf8 and acsc, unlike display_reset. The grid in shown may
// stay stale, because the next render ignores it while valid is false.
void display_invalidate(DisplayState& d) {
  d.valid = false;
  d.cursor_row = -1;
  d.cursor_column = -1;
  d.style = -1;
  d.cursor_visible = -1;
  d.cursor_block = -1;
  d.alternate = false;
}

std::string display_render(DisplayState& d, const ScreenState& s) {
  Renderer renderer{d, s, s.working_mode == 7, {}};
  renderer.cells();
  // A cursor standing in the pending wrap is not where the terminal says.
  if (d.cursor_column == kPendingWrap) d.cursor_column = -1;
  renderer.cursor();
  return std::move(renderer.out);
}

std::string display_size_notice(int rows) {
  return "Folimare needs a terminal of at least 80 x " + std::to_string(rows) + "; please enlarge it.";
}

bool display_start() {
  if (!term::terminal_open()) return false;
  const term::TerminalInfo& info = term::terminal_info();
  // The reset must come before the fields below are filled in, because it replaces the whole
  // record, drawing settings included.
  display_reset();
  DisplayState& d = display();
  d.utf8 = info.utf8;
  d.acsc = info.acsc;
  d.enter_acs = info.enter_acs;
  d.exit_acs = info.exit_acs;
  d.cursor_styles = info.cursor_styles;
  screen().display_colour = !info.no_color && info.colours >= 8;
  read_geometry();
  screen_attach_backend(&kTerminalBackend);
  return true;
}

void display_flush() {
  if (!term::terminal_active()) return;
  DisplayState& d = display();
  ScreenState& s = screen();
  for (;;) {
    // exchange reads and clears the flag in one step, so a resize arriving afterwards stays
    // pending for the next pass or flush.
    if (term::resize_pending().exchange(false)) {
      read_geometry();
      display_invalidate(d);
    }
    if (s.display_columns >= kScreenColumns && s.display_rows >= s.screen_rows) break;
    term::terminal_write("\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + display_size_notice(s.screen_rows));
    // The notice bypassed the record, so the first render once the size fits must repaint
    // everything.
    display_invalidate(d);
    term::terminal_wait_resize();
  }
  term::terminal_write(display_render(d, s));
}

}  // namespace ui
