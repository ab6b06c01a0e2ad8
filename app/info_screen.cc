#include "app/info_screen.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "ui/keys.h"
#include "ui/screen.h"

namespace app {
namespace {

// The logo drawn with full blocks (#), a band of lower half blocks above
// and one of upper half blocks below.
constexpr std::array<std::string_view, kLogoRows> kLogoPattern = {
    "_______________________________________________________________________________",
    "        #######  #####  ##      ####### ##   ##  #####  ######  #######        ",
    "        ##      ##   ## ##        ###   ### ### ##   ## ##   ## ##             ",
    "        #####   ##   ## ##        ###   ####### ##   ## ##   ## #####          ",
    "        ##      ##   ## ##        ###   ## # ## ####### ######  ##             ",
    "        ##      ##   ## ##        ###   ##   ## ##   ## ##  ##  ##             ",
    "        ##       #####  ####### ####### ##   ## ##   ## ##   ## #######        ",
    "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^",
};

// The panel's text, centred on its inner rows (row numbers of the panel;
// rows 4 to 11 lie under the logo).
struct PanelLine {
  int row;
  std::string_view text;
};
constexpr PanelLine kPanelText[] = {
    {1, "Folimare 286 1.1"},
    {2, "text-mode file manager"},
    {13, "Browse, tag, copy, move,"},
    {14, "view and run your files"},
    {15, "from one screen."},
    {17, "F1     Help          "},
    {18, "Enter  Open directory"},
    {19, "Esc    Quit          "},
    {20, "Alt-Q  Quit at once  "},
    {22, "(c) 2026 the Folimare"},
    {23, "developers"},
};

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLowerHalf = 0xDC;
constexpr std::uint8_t kUpperHalf = 0xDF;

std::uint8_t logo_glyph(char pattern) {
  switch (pattern) {
    case '#': return kFullBlock;
    case '_': return kLowerHalf;
    case '^': return kUpperHalf;
    default: return ' ';
  }
}

// The panel as characters: a double-line frame around its text.
using Panel = std::array<std::array<std::uint8_t, kPanelColumns>, kPanelRows>;

Panel build_full_panel() {
  Panel panel;
  for (auto& row : panel) row.fill(' ');
  for (int c = 1; c < kPanelColumns - 1; ++c) {
    panel[0][c] = 0xCD;
    panel[kPanelRows - 1][c] = 0xCD;
  }
  for (int r = 1; r < kPanelRows - 1; ++r) {
    panel[r][0] = 0xBA;
    panel[r][kPanelColumns - 1] = 0xBA;
  }
  panel[0][0] = 0xC9;
  panel[0][kPanelColumns - 1] = 0xBB;
  panel[kPanelRows - 1][0] = 0xC8;
  panel[kPanelRows - 1][kPanelColumns - 1] = 0xBC;
  constexpr int inner = kPanelColumns - 2;
  for (const PanelLine& line : kPanelText) {
    int start = 1 + (inner - static_cast<int>(line.text.size())) / 2;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      panel[line.row][start + static_cast<int>(i)] = static_cast<std::uint8_t>(line.text[i]);
    }
  }
  return panel;
}

// The panel as the screen shows it: on a short screen one blank row is
// left out and the rows below it move up.
Panel build_panel() {
  Panel panel = build_full_panel();
  if (panel_rows() < kPanelRows) {
    for (int r = kPanelRowLeftOut; r + 1 < kPanelRows; ++r) panel[r] = panel[r + 1];
  }
  return panel;
}

// Shows the step and waits a moment before the next one.
void step_done() {
  ui::screen_flush();
  int pause = info_screen_state().step_pause_ms;
  if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}

// Row by row: even columns from the top down, odd ones from the bottom up.
void reveal_panel() {
  const Panel panel = build_panel();
  const int rows = panel_rows();
  ui::select_role(ui::kRoleWindow);
  for (int step = 0; step < rows; ++step) {
    for (int c = 0; c < kPanelColumns; ++c) {
      int r = c % 2 == 0 ? step : rows - 1 - step;
      ui::put_char_at(panel[r][c], kPanelTop + r, kPanelLeft + c);
    }
    step_done();
  }
}

// Column by column: even rows from the left, odd ones from the right.
void sweep_logo() {
  ui::select_role(ui::kRoleHighlighted);
  for (int step = 0; step < kLogoColumns; ++step) {
    for (int r = 0; r < kLogoRows; ++r) {
      int c = r % 2 == 0 ? step : kLogoColumns - 1 - step;
      ui::put_char_at(logo_glyph(kLogoPattern[r][c]), kLogoTop + r, kLogoLeft + c);
    }
    step_done();
  }
}

}  // namespace

InfoScreenState& info_screen_state() {
  static InfoScreenState the_info_screen_state;
  return the_info_screen_state;
}

void info_screen_reset() { info_screen_state() = InfoScreenState{}; }

int panel_rows() { return ui::screen().screen_rows < kPanelRows ? ui::screen().screen_rows : kPanelRows; }

void draw_information_screen() {
  ui::select_role(ui::kRoleNormal);
  ui::clear_screen();
  reveal_panel();
  sweep_logo();
  ui::select_role(ui::kRoleNormal);
}

void show_information_screen() {
  ui::screen_push();
  draw_information_screen();
  ui::screen_flush();
  ui::get_key();
  ui::screen_pop();
}

void write_banner_line(int row) {
  ui::put_string_at(kProgramTitle, row, 0);
  ui::put_string(kMakersNotice);
}

}  // namespace app
