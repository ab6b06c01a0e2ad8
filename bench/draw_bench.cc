// Bytes and time of drawing the screen through the terminal back end: a
// full repaint of 80x25 and 80x50, and a one-cell change.  Median of many
// runs; the output goes nowhere but a string.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ui/screen.h"
#include "ui/terminal_display.h"

namespace {

// A busy screen: every cell differs from its neighbours in character and
// often in attribute, as a full file window with a highlight and boxes.
void fill_busy_screen(int rows) {
  ui::ScreenState& s = ui::screen();
  s.screen_rows = rows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < ui::kScreenColumns; ++c) {
      auto ch = static_cast<std::uint8_t>(0x20 + (r * 7 + c * 13) % 224);
      auto attr = static_cast<std::uint8_t>((c / 8 + r) % 2 ? 0x1E : 0x17);
      ui::set_cell(r, c, ui::make_cell(ch, attr));
    }
  }
}

struct Result {
  std::size_t bytes = 0;
  double median_us = 0;
};

template <class Step>
Result measure(int runs, Step step) {
  std::vector<double> times;
  std::vector<std::size_t> bytes;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    bytes.push_back(step(i));
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  auto middle = static_cast<std::ptrdiff_t>(runs / 2);
  std::nth_element(times.begin(), times.begin() + middle, times.end());
  std::nth_element(bytes.begin(), bytes.begin() + middle, bytes.end());
  return Result{bytes[static_cast<std::size_t>(middle)], times[static_cast<std::size_t>(middle)]};
}

void report(const char* what, Result result) {
  std::printf("%-28s %8zu bytes (median) %10.2f us\n", what, result.bytes, result.median_us);
}

}  // namespace

int main() {
  constexpr int kRuns = 501;
  for (int rows : {25, 50}) {
    ui::screen_reset();
    fill_busy_screen(rows);
    ui::DisplayState display;
    Result full = measure(kRuns, [&](int) {
      ui::display_invalidate(display);
      return ui::display_render(display, ui::screen()).size();
    });
    char label[40];
    std::snprintf(label, sizeof label, "full redraw 80x%d", rows);
    report(label, full);

    // Each change lands away from the last one, so it pays for the cursor
    // move and the colour, as a real one-cell update does.
    Result one = measure(kRuns, [&](int i) {
      int row = (i * 7) % rows;
      int column = (i * 37 + 11) % ui::kScreenColumns;
      auto attr = static_cast<std::uint8_t>(i % 2 ? 0x4F : 0x70);
      auto ch = static_cast<std::uint8_t>(ui::cell_char(ui::cell_at(row, column)) ^ 1);
      ui::set_cell(row, column, ui::make_cell(ch, attr));
      return ui::display_render(display, ui::screen()).size();
    });
    std::snprintf(label, sizeof label, "one-cell change 80x%d", rows);
    report(label, one);
  }
  return 0;
}
