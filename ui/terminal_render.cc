// Differential rendering of the cell buffer into terminal bytes.
#include "ui/terminal_render.h"

#include <algorithm>
#include <cstdio>

#include "ui/cp437.h"

namespace ui {
namespace {

constexpr int kPendingWrap = kScreenColumns;
// CGA colour number to ANSI colour number (CGA: 1 blue, 4 red).
constexpr int kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kDefaultForeground = 39, kDefaultBackground = 49;
constexpr Pen kResetPen{kDefaultForeground, kDefaultBackground, 0, 0, 0, 0};
// A run of blanks worth erasing with ECH and skipping with CUF rather
// than writing, where REP is missing.
constexpr int kEraseRunMinimum = 12;

// Monochrome attributes that show nothing at all.
bool mono_invisible(std::uint8_t attribute) { return (attribute & 0x77) == 0; }

Pen pen_of(std::uint8_t attribute, bool monochrome, bool bright_colours) {
  Pen pen = kResetPen;
  if (monochrome) {
    if (mono_invisible(attribute)) return pen;
    pen.bold = (attribute & 0x08) ? 1 : 0;
    if (attribute & 0x70) {
      pen.reverse = 1;
    } else if ((attribute & 0x07) == 1) {
      pen.underline = 1;
    }
    pen.blink = (attribute & 0x80) ? 1 : 0;
    return pen;
  }
  bool bright = (attribute & 0x08) != 0;
  int colour = kCgaToAnsi[attribute & 0x07];
  if (bright && bright_colours) {
    pen.foreground = 90 + colour;
  } else {
    pen.foreground = 30 + colour;
    pen.bold = bright ? 1 : 0;
  }
  pen.background = 40 + kCgaToAnsi[(attribute >> 4) & 0x07];
  pen.blink = (attribute & 0x80) ? 1 : 0;
  return pen;
}

void append_number(std::string& out, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  out += text;
}

// SGR parameters that take the terminal from `from` to `to`.
void append_pen_change(std::string& out, Pen from, const Pen& to) {
  std::string params;
  auto add = [&params](int value) {
    if (!params.empty()) params += ';';
    append_number(params, value);
  };
  bool known = from.foreground >= 0;
  if (!known) {
    params.push_back('0');
    from = kResetPen;
  }
  if (from.bold != to.bold) add(to.bold ? 1 : 22);
  if (from.underline != to.underline) add(to.underline ? 4 : 24);
  if (from.blink != to.blink) add(to.blink ? 5 : 25);
  if (from.reverse != to.reverse) add(to.reverse ? 7 : 27);
  if (from.foreground != to.foreground) add(to.foreground);
  if (from.background != to.background) add(to.background);
  if (known && params.empty()) return;
  out += "\x1b[";
  out += params;
  out += 'm';
}

void append_csi(std::string& out, int value, char final) {
  out += "\x1b[";
  append_number(out, value);
  out += final;
}

void append_cup(std::string& out, int row, int column) {
  if (row == 0 && column == 0) {
    out += "\x1b[H";
    return;
  }
  char text[32];  // room for any two ints
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
  out += text;
}

int digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

struct Renderer {
  DisplayState& d;
  const ScreenState& s;
  bool monochrome;
  std::string out;

  Cell cell(int row, int column) const { return s.cells[static_cast<std::size_t>(row * kScreenColumns + column)]; }
  Cell& shown(int row, int column) { return d.shown[static_cast<std::size_t>(row * kScreenColumns + column)]; }

  Pen pen(Cell c) const { return pen_of(cell_attr(c), monochrome, d.bright_colours); }

  std::uint8_t shown_code(Cell c) const {
    return monochrome && mono_invisible(cell_attr(c)) ? ' ' : cell_char(c);
  }

  // The glyph of a code as the terminal takes it, and whether it needs
  // the alternate character set.
  std::string_view glyph(std::uint8_t code, bool& alternate, char& narrow) const {
    alternate = false;
    if (d.utf8) return cp437_utf8(code);
    NarrowGlyph g = cp437_narrow(code, d.acsc);
    alternate = g.alternate;
    narrow = g.ch;
    return std::string_view(&narrow, 1);
  }

  // Whether a cell shows as a blank that an erase can produce: erased
  // cells take the background of the pen (bce) or the default one, and
  // never show underline or reverse.
  bool erasable(Cell c) const {
    std::uint8_t code = shown_code(c);
    if (code != ' ' && code != 0 && code != 0xFF) return false;
    Pen p = pen(c);
    if (p.underline == 1 || p.reverse == 1) return false;
    return d.erase_keeps_background || p.background == kDefaultBackground;
  }

  void set_pen(const Pen& p) {
    if (d.pen == p) return;
    append_pen_change(out, d.pen, p);
    d.pen = p;
  }

  void set_alternate(bool alternate) {
    if (alternate == d.alternate) return;
    out += alternate ? d.enter_acs : d.exit_acs;
    d.alternate = alternate;
  }

  void move_to(int row, int column) {
    if (d.cursor_row == row && d.cursor_column == column) return;
    if (d.cursor_row == row && column == 0 && d.cursor_column >= 0) {
      out += '\r';
    } else if (d.cursor_row == row - 1 && column == 0 && d.cursor_column >= 0) {
      out += "\r\n";
    } else if (!bridge_to(row, column)) {
      if (d.cursor_forward && d.cursor_row == row && d.cursor_column >= 0 && d.cursor_column < column &&
          d.cursor_column != kPendingWrap) {
        append_csi(out, column - d.cursor_column, 'C');
      } else {
        append_cup(out, row, column);
      }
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
      Cell here = cell(row, c);
      if (shown(row, c) != here || pen(here) != d.pen) return false;
      bool alternate;
      char narrow;
      std::string_view g = glyph(shown_code(here), alternate, narrow);
      if (alternate != d.alternate) return false;
      cost += g.size();
    }
    if (cost > 4) return false;
    for (int c = d.cursor_column; c < column; ++c) put_cells(row, c, 1);
    return true;
  }

  // Writes `count` equal cells from the cursor on: the first as a glyph,
  // the rest by REP where that is shorter and the glyph is one byte (tmux
  // repeats no character of more, so a frame line of UTF-8 glyphs would
  // show gaps there).
  void put_cells(int row, int column, int count) {
    Cell here = cell(row, column);
    set_pen(pen(here));
    bool alternate;
    char narrow;
    std::string_view g = glyph(shown_code(here), alternate, narrow);
    set_alternate(alternate);
    out += g;
    int rest = count - 1;
    if (rest > 0) {
      std::size_t repeat_cost = 3 + static_cast<std::size_t>(digits(rest));
      if (d.repeat_character && g.size() == 1 && repeat_cost < static_cast<std::size_t>(rest)) {
        // Some emulators (libvterm) take a repeat that stops just before
        // the last column for one that filled it, and wrap the next cell:
        // the run's last cell then goes out as itself.
        bool before_last = column + count == kScreenColumns - 1;
        append_csi(out, before_last ? rest - 1 : rest, 'b');
        if (before_last) out += g;
      } else {
        for (int i = 0; i < rest; ++i) out += g;
      }
    }
    for (int i = 0; i < count; ++i) shown(row, column + i) = here;
    d.cursor_column = column + count;
  }

  // Erases from the cursor: to the end of the row, or `count` cells.
  void erase(int row, int column, int count) {
    set_pen(pen(cell(row, column)));
    if (column + count >= kScreenColumns && d.erase_line) {
      out += "\x1b[K";
      count = kScreenColumns - column;
    } else {
      append_csi(out, count, 'X');
    }
    for (int i = 0; i < count; ++i) shown(row, column + i) = cell(row, column);
  }

  // Starts a full repaint: the screen is cleared, in the colours of the
  // most common blank where the erase gives them, else in the default.
  // Returns whether the cleared cells are known.
  bool repaint_start() {
    out += "\x1b[0m";
    if (d.alternate) out += d.exit_acs;
    d.alternate = false;
    d.pen = kResetPen;
    std::array<int, 256> blanks{};
    for (int row = 0; row < rows(); ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        if (cell_char(cell(row, column)) == ' ' && erasable(cell(row, column))) ++blanks[cell_attr(cell(row, column))];
    int best = -1;
    for (int a = 0; a < 256; ++a)
      if (blanks[a] > 0 && (best < 0 || blanks[a] > blanks[best])) best = a;
    out += "\x1b[H";
    if (best >= 0) set_pen(pen(make_cell(' ', static_cast<std::uint8_t>(best))));
    out += "\x1b[2J";
    d.cursor_row = 0;
    d.cursor_column = 0;
    if (best < 0) return false;
    d.shown.fill(make_cell(' ', static_cast<std::uint8_t>(best)));
    return true;
  }

  // The length of the run of cells equal to the one at `column`, and how
  // far it reaches among the cells that need sending.
  int run_length(int row, int column, bool full) {
    Cell first = cell(row, column);
    int end = column + 1;
    while (end < kScreenColumns && cell(row, end) == first) ++end;
    if (!full)
      while (end > column + 1 && shown(row, end - 1) == first) --end;
    return end - column;
  }

  // The rows sent: the screen's, as far as the terminal has them.
  int rows() const { return std::min(s.screen_rows, d.display_rows); }

  void cells() {
    bool full = !d.valid || d.rows_shown != rows();
    if (full) full = !repaint_start();
    for (int row = 0; row < rows(); ++row) {
      for (int column = 0; column < kScreenColumns;) {
        Cell here = cell(row, column);
        if (!full && shown(row, column) == here) {
          ++column;
          continue;
        }
        int count = run_length(row, column, full);
        move_to(row, column);
        if (erasable(here) && column + count >= kScreenColumns && (d.erase_line || d.erase_characters)) {
          erase(row, column, kScreenColumns - column);
          break;
        }
        if (erasable(here) && !d.repeat_character && d.erase_characters && count >= kEraseRunMinimum) {
          erase(row, column, count);
        } else {
          put_cells(row, column, count);
        }
        column += count;
      }
    }
    set_alternate(false);
    d.valid = true;
    d.rows_shown = rows();
  }

  void cursor() {
    if (cursor_is_hidden(s)) {
      if (d.cursor_visible != 0) out += "\x1b[?25l";
      d.cursor_visible = 0;
      return;
    }
    int row = std::clamp(s.cursor_row, 0, rows() - 1);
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

}  // namespace

DisplayState& display() {
  static DisplayState the_display_state;
  return the_display_state;
}

void display_reset() { display() = DisplayState{}; }

void display_invalidate(DisplayState& d) {
  d.valid = false;
  d.cursor_row = -1;
  d.cursor_column = -1;
  d.pen = Pen{};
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

}  // namespace ui
