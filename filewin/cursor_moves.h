// The entry cursor of the current window: the cursor keys, the Find File
// speed search, the Extra File Info command and mouse clicks on windows.
#pragma once

#include <cstddef>

#include "ui/keys.h"

namespace filewin {

inline constexpr std::size_t kFindTextMax = 12;

// Makes the screen's window `index` (0 = top) current; false when its
// drive is not ready.  The window ring installs it; without it a click on
// another window is ignored.
using SwitchWindowHook = bool (*)(int index, bool highlight);

// What the cursor commands keep between keys.
struct CursorMovesState {
  char find_text[kFindTextMax + 1] = {};  // the Find File search text
  std::size_t find_length = 0;
  SwitchWindowHook switch_window = nullptr;
};
CursorMovesState& cursor_moves_state();
void cursor_moves_reset();

// Moves the cursor of the current window for Left, Right, Up, Down, PgUp,
// PgDn, Home, End and the Ctrl keys 150-153; scrolls or redraws the window
// as needed and asks for the text cursor at the new entry.  Nothing
// happens in an empty window or for any other key.
void move_cursor(ui::KeyCode key);

// Asks the main loop to put the hardware cursor on the cursor entry.
void place_text_cursor();

// One key of the Find File speed search ("=" starts it, entering its mode
// of app/modes.h; the end of the search leaves it): 0 when the key was
// taken, -1 when it is refused (the caller beeps), or the key itself when
// it ends the search and the caller is to handle it.
int find_file_key(ui::KeyCode key);

// Extra File Info: the display mode goes 0 -> 1 -> 2 -> 0; the heading row
// is taken from the top window while any window shows one column.
void cycle_extra_info();

// A mouse click at row, column: 0 when it hits no window (or the window
// could not be made current), 1 on a bar (its key is pushed back) or on a
// place without an entry, 2 when the cursor moved there or the window
// changed, 3 when the click was on the cursor entry itself.
int point_to_entry(int row, int column);

}  // namespace filewin
