// Writing into the cell buffer at the output position in the current
// attribute: characters, strings, numbers, clears and the scroll regions.
// Nothing is clipped to the row; only the end of the buffer stops a write.
#include "ui/screen.h"

#include <algorithm>

namespace ui {
namespace {

// Turns character, string and fill requests into cells of the shared screen state, addressed by
// output_position, which counts two bytes per cell. Text goes through write_run and fills through
// fill_cells; both stamp the current attribute on what they store. The plain put functions
// continue where the last write ended, while the _at forms set the position first. The scroll
// functions copy whole rows and leave the position alone.
constexpr int kCellCount = kMaxScreenRows * kScreenColumns;
constexpr int kRowBytes = kScreenColumns * 2;

int cell_index() { return screen().output_position / 2; }

// Fills count cells from index with one character in the current attribute.
void fill_cells(int index, std::uint8_t ch, int count) {
  ScreenState& s = screen();
  Cell cell = make_cell(ch, s.attribute);
  // A start before the buffer loses only its leading cells: index -3 with count 5 fills cells 0
  // and 1.
  int first = std::max(index, 0);
  int last = std::min(index + count, kCellCount);
  for (int i = first; i < last; ++i) s.cells[static_cast<std::size_t>(i)] = cell;
}

void fill_row(int row, std::uint8_t ch) { fill_cells(row * kScreenColumns, ch, kScreenColumns); }

void write_run(std::string_view text) {
  ScreenState& s = screen();
  int index = cell_index();
  for (char c : text) {
    if (index >= 0 && index < kCellCount)
      s.cells[static_cast<std::size_t>(index)] = make_cell(static_cast<std::uint8_t>(c), s.attribute);
    // Dropped characters still advance the index, so the position ends where the whole text would
    // have.
    ++index;
  }
  s.output_position = index * 2;
}

}  // namespace

// With 80 columns, row 2 and column 5 give 2 * 160 + 10 = 330; a column of 80 or more lands in a
// later row.
void set_position(int row, int column) { screen().output_position = row * kRowBytes + column * 2; }
int position_row() { return screen().output_position / kRowBytes; }
int position_column() { return (screen().output_position % kRowBytes) / 2; }

void put_char(std::uint8_t ch) { write_run(std::string_view(reinterpret_cast<const char*>(&ch), 1)); }

void put_string(std::string_view text) {
  // Callers pass zero-terminated text: nothing after a NUL counts.
  write_run(text.substr(0, text.find('\0')));
}

void put_repeated(std::uint8_t ch, int count) {
  if (count <= 0) return;
  fill_cells(cell_index(), ch, count);
  screen().output_position += count * 2;
}

void put_char_at(std::uint8_t ch, int row, int column) {
  set_position(row, column);
  put_char(ch);
}

void put_string_at(std::string_view text, int row, int column) {
  set_position(row, column);
  put_string(text);
}

void put_repeated_at(std::uint8_t ch, int count, int row, int column) {
  set_position(row, column);
  put_repeated(ch, count);
}

void put_string_keep_position(std::string_view text) {
  int saved = screen().output_position;
  put_string(text);
  screen().output_position = saved;
}

// Advances exactly width cells: "abc" in width 5 gets two pads, and longer text is cut.
void put_string_fixed(std::string_view text, int width, std::uint8_t pad) {
  if (width <= 0) return;
  text = text.substr(0, text.find('\0'));
  std::size_t shown = std::min(text.size(), static_cast<std::size_t>(width));
  write_run(text.substr(0, shown));
  put_repeated(pad, width - static_cast<int>(shown));
}

void clear_screen() {
  ScreenState& s = screen();
  s.output_position = 0;
  // Buffer rows from screen_rows on keep their old cells.
  fill_cells(0, ' ', s.screen_rows * kScreenColumns);
  s.output_position = 0;
}

// Covers n + 1 rows: from row 5 with n 3, rows 6 to 8 move to 5 to 7 and row 8 is blanked.
void scroll_region_up(int first_row, int n) {
  if (n <= 0) return;
  ScreenState& s = screen();
  for (int row = first_row; row < first_row + n; ++row) {
    if (row < 0 || row + 1 >= kMaxScreenRows) continue;
    auto from = s.cells.begin() + (row + 1) * kScreenColumns;
    std::copy(from, from + kScreenColumns, s.cells.begin() + row * kScreenColumns);
  }
  if (first_row + n < kMaxScreenRows) fill_row(first_row + n, ' ');
}

void scroll_region_down(int first_row, int n) {
  if (n <= 0) return;
  ScreenState& s = screen();
  // Bottom row first, since each copy overwrites the row below; going downwards would repeat
  // first_row through the region.
  for (int row = first_row + n - 1; row >= first_row; --row) {
    if (row < 0 || row + 1 >= kMaxScreenRows) continue;
    auto from = s.cells.begin() + row * kScreenColumns;
    std::copy(from, from + kScreenColumns, s.cells.begin() + (row + 1) * kScreenColumns);
  }
  if (first_row >= 0) fill_row(first_row, ' ');
}

}  // namespace ui
