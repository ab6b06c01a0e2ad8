// Bytes and time of drawing the screen through the terminal back end: a
// full repaint of 80x25 and 80x50, and a one-cell change, of a busy
// screen; then a full repaint of a screen shaped like the file windows
// (frame lines, blank windows, bars) in UTF-8 and through the line-drawing
// set, where the runs of equal cells decide the bytes.  Median of many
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

// The file windows' shape: a menu bar, frame lines of double and single
// line glyphs, two windows of blanks between their borders, a status line.
void fill_frame_screen() {
  ui::ScreenState& s = ui::screen();
  s.screen_rows = 25;
  auto row_of = [](int r, std::uint8_t left, std::uint8_t fill, std::uint8_t right, std::uint8_t attr) {
    ui::set_cell(r, 0, ui::make_cell(left, attr));
    for (int c = 1; c < 79; ++c) ui::set_cell(r, c, ui::make_cell(fill, attr));
    ui::set_cell(r, 79, ui::make_cell(right, attr));
  };
  row_of(0, ' ', ' ', ' ', 0x70);
  row_of(1, 0xD5, 0xCD, 0xB8, 0x1A);
  for (int r = 2; r < 6; ++r) row_of(r, 0xB3, ' ', 0xB3, 0x1A);
  row_of(3, 0xC3, 0xC4, 0xB4, 0x1A);
  row_of(6, 0xC6, 0xCD, 0xB5, 0x1A);
  for (int r = 7; r < 24; ++r) row_of(r, 0xB3, ' ', 0xB3, 0x0F);
  row_of(15, 0xC6, 0xCD, 0xB5, 0x1A);
  row_of(24, 0xD4, 0xCD, 0xBE, 0x17);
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
  std::printf("%-38s %8zu bytes (median) %10.2f us\n", what, result.bytes, result.median_us);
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
  struct Description {
    const char* name;
    bool utf8;
  };
  for (const Description& t : {Description{"UTF-8", true}, Description{"line-drawing set", false}}) {
    ui::screen_reset();
    fill_frame_screen();
    ui::DisplayState display;
    display.utf8 = t.utf8;
    display.acsc = "llkkmmjjqqxxttuuvvwwnn";
    display.enter_acs = "\x1b(0";
    display.exit_acs = "\x1b(B";
    Result frame = measure(kRuns, [&](int) {
      ui::display_invalidate(display);
      return ui::display_render(display, ui::screen()).size();
    });
    char label[48];
    std::snprintf(label, sizeof label, "frame redraw 80x25, %s", t.name);
    report(label, frame);
  }
  return 0;
}
