// The state of the file viewer: the open file, the display mode, the page
// on screen, the bookmarks and the find state.
//
// One record for the whole run; tests reset it with viewer_reset().  The
// markers and the match belong to the file being viewed and are cleared
// at each opening; the find string is kept from one viewing to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace viewer {

inline constexpr int kMarkerCount = 5;
inline constexpr std::size_t kMaxFindLength = 40;

enum class MarkerAction : std::uint8_t { kSet, kGo };

struct ViewerState {
  int handle = -1;              // DOS handle, -1 while closed
  std::int64_t file_size = 0;   // lowered when the data ends earlier
  char view_mode = 'A';         // 'A' ASCII, 'H' hex
  std::uint8_t view_mask = 255; // 127 for 7-bit display
  int view_col = 0;             // columns shifted off the left edge
  std::int64_t view_top = 0;    // offset of the first line on screen
  int view_lines_shown = 0;     // non-empty lines of the page
  std::array<std::int64_t, kMarkerCount> view_markers{};
  std::string view_find_string;
  std::int64_t view_last_find = -1;
  std::int64_t view_found_line = -1;
  // What the digits of the Set / Go pull-down do.
  MarkerAction marker_action = MarkerAction::kSet;
  // The full path on the title line.
  std::string path;
  // Runs an external viewer instead; true when one ran.
  bool (*external_viewer)() = nullptr;
};

ViewerState& viewer_state();
// Closed, no find string, no hook.
void viewer_reset();

}  // namespace viewer
