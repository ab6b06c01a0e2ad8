// The logo and information screen: shown at start-up (unless Bypass
// Startup Screen Wait is on) and by the Information item of the Other menu.
//
// Drawing clears the screen, reveals the boxed information panel and then
// sweeps the FOLIMARE logo across it, flushing to the display and pausing
// briefly between steps.  Tests set the pause to 0.
#pragma once

#include <string_view>

namespace app {

// The banner line of the start-up screen.
inline constexpr std::string_view kProgramTitle = "Folimare 286 1.1";
inline constexpr std::string_view kMakersNotice = "  (c) 2026 the Folimare developers";

// Where the panel and the logo lie.
inline constexpr int kPanelTop = 0, kPanelLeft = 25, kPanelRows = 25, kPanelColumns = 31;
inline constexpr int kLogoTop = 4, kLogoLeft = 1, kLogoRows = 8, kLogoColumns = 79;
// On a screen of 24 rows the panel leaves out this blank inner row (the
// one above the maker's notice), so its frame stays on the screen.
inline constexpr int kPanelRowLeftOut = 21;

// The rows the panel takes on the current screen: 25, or 24 on a screen of
// 24 rows.
int panel_rows();

struct InfoScreenState {
  int step_pause_ms = 3;  // pause between animation steps
};
InfoScreenState& info_screen_state();
void info_screen_reset();

// The Information command: saves the screen, draws, waits for one key and
// puts the screen back.
void show_information_screen();
// Draws the screen without saving what it covers; ends in NORMAL TEXT.
void draw_information_screen();
// Writes the title and the maker's notice at the row, column 0.
void write_banner_line(int row);

}  // namespace app
