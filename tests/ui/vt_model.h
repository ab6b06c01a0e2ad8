// A small model of a VT terminal for the back end's tests: applies the
// bytes the renderer produces (CUP, CUF, CR, LF, EL, ECH, ED, REP, SGR, the
// alternate character set) to a grid, so a test can check what the
// terminal would show, cell by cell, with its colours.  Erasing gives the
// cells the pen's background, as a terminal with bce does; `bce` false
// gives them the default background instead.  The traits say what else
// the terminal does: how it repeats (every glyph as xterm, only one-byte
// glyphs as tmux, nothing as GNU screen) and whether it knows EL, ECH and
// CUF (a sequence it does not know is reported).  It keeps one quirk of
// libvterm, which the end-to-end tests run behind (see the REP case).
#pragma once

#include <string>
#include <vector>

namespace ui::test {

struct VtPen {
  int foreground = 39;
  int background = 49;
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const VtPen&) const = default;
};

struct VtCell {
  std::string glyph = " ";  // UTF-8 bytes, or the byte in the alternate set
  bool alternate = false;
  VtPen pen;
};

enum class VtRepeat { kEveryGlyph, kOneByteGlyphs, kNothing };

struct VtTraits {
  bool bce = true;
  VtRepeat repeat = VtRepeat::kEveryGlyph;
  bool erase_line = true;
  bool erase_characters = true;
  bool cursor_forward = true;
};

class VtModel {
 public:
  VtModel(int rows, int columns, bool bce = true) : VtModel(rows, columns, VtTraits{bce}) {}
  VtModel(int rows, int columns, const VtTraits& traits)
      : rows_(rows), columns_(columns), bce_(traits.bce), traits_(traits) {
    cells_.assign(static_cast<std::size_t>(rows * columns), VtCell{});
  }

  const VtCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_ >= columns_ ? columns_ - 1 : column_; }
  // A byte or sequence the model does not know; empty when none came.
  const std::string& unknown() const { return unknown_; }

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

 private:
  VtCell& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

  void erase(int row, int from, int to) {
    VtCell blank;
    blank.pen.background = bce_ ? pen_.background : 49;
    for (int c = from; c < to && c < columns_; ++c) cell(row, c) = blank;
  }

  void print(const std::string& glyph) {
    if (column_ >= columns_) {  // the pending wrap
      column_ = 0;
      if (row_ + 1 < rows_) ++row_;
    }
    VtCell& c = cell(row_, column_);
    c.glyph = glyph;
    c.alternate = alternate_;
    c.pen = pen_;
    last_ = glyph;
    ++column_;
  }

  void sgr(const std::vector<int>& params) {
    if (params.empty()) pen_ = VtPen{};
    for (int p : params) {
      if (p == 0) pen_ = VtPen{};
      else if (p == 1) pen_.bold = true;
      else if (p == 22) pen_.bold = false;
      else if (p == 4) pen_.underline = true;
      else if (p == 24) pen_.underline = false;
      else if (p == 5) pen_.blink = true;
      else if (p == 25) pen_.blink = false;
      else if (p == 7) pen_.reverse = true;
      else if (p == 27) pen_.reverse = false;
      else if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97)) pen_.foreground = p;
      else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107)) pen_.background = p;
      else unknown_ += "SGR " + std::to_string(p) + " ";
    }
  }

  void csi(char final, const std::vector<int>& params, bool private_mode) {
    int first = params.empty() ? 0 : params[0];
    int n = first == 0 ? 1 : first;
    if (private_mode) return;  // modes: cursor, screens, mouse
    switch (final) {
      case 'H':
        row_ = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
        column_ = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
        break;
      case 'C':
        if (!traits_.cursor_forward) unknown_ += "CSI C ";
        column_ = column_ >= columns_ ? columns_ - 1 : column_ + n;
        break;
      case 'K':
        if (!traits_.erase_line) unknown_ += "CSI K ";
        erase(row_, column_ >= columns_ ? columns_ - 1 : column_, columns_);
        break;
      case 'X':
        if (!traits_.erase_characters) unknown_ += "CSI X ";
        erase(row_, column_, column_ + n);
        break;
      case 'J':
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
        break;
      case 'b':
        // tmux repeats only a glyph of one byte, GNU screen none at all.
        if (traits_.repeat == VtRepeat::kNothing) break;
        if (traits_.repeat == VtRepeat::kOneByteGlyphs && last_.size() != 1) break;
        for (int i = 0; i < n; ++i) print(last_);
        // As libvterm does (the end-to-end tests' terminal): a repeat that
        // stops just before the last column leaves the cursor as if it had
        // filled it, so the next cell wraps.
        if (column_ == columns_ - 1) column_ = columns_;
        break;
      case 'm': sgr(params); break;
      case 'q': break;  // cursor style
      default: unknown_ += std::string("CSI ") + final + " ";
    }
  }

  std::size_t step(const std::string& b, std::size_t i) {
    unsigned char byte = static_cast<unsigned char>(b[i]);
    if (byte == 0x1b && i + 1 < b.size() && b[i + 1] == '[') {
      std::size_t j = i + 2;
      bool private_mode = j < b.size() && (b[j] == '?' || b[j] == ' ');
      std::vector<int> params;
      int value = 0;
      bool any = false;
      for (; j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7E); ++j) {
        if (b[j] >= '0' && b[j] <= '9') {
          value = value * 10 + (b[j] - '0');
          any = true;
        } else if (b[j] == ';') {
          params.push_back(value);
          value = 0;
          any = false;
        } else if (b[j] == ' ') {
          private_mode = true;
        }
      }
      if (any || !params.empty()) params.push_back(value);
      if (j < b.size()) csi(b[j], params, private_mode);
      return j + 1;
    }
    if (byte == 0x1b && i + 2 < b.size() && b[i + 1] == '(') {
      alternate_ = b[i + 2] == '0';
      return i + 3;
    }
    if (byte == 0x0e || byte == 0x0f) {
      alternate_ = byte == 0x0e;
      return i + 1;
    }
    if (byte == '\r') {
      column_ = 0;
      return i + 1;
    }
    if (byte == '\n') {
      if (row_ + 1 < rows_) ++row_;
      return i + 1;
    }
    if (byte < 0x20) {
      unknown_ += "control " + std::to_string(byte) + " ";
      return i + 1;
    }
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    print(b.substr(i, length));
    return i + length;
  }

  int rows_, columns_;
  bool bce_;
  VtTraits traits_;
  std::vector<VtCell> cells_;
  int row_ = 0, column_ = 0;
  VtPen pen_;
  bool alternate_ = false;
  std::string last_ = " ";
  std::string unknown_;
};

}  // namespace ui::test
