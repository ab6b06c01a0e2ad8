// The Screen Colors setup: a screen of its own that edits the attribute of
// each of the ten colour roles, and a mode of the main loop that lasts from
// Screen Colors until Accept, Reset, Quit or Esc.
//
// The screen: the title line "SETUP SCREEN COLORS", a list of the roles
// each drawn in its edited attribute, a palette of the 128 non-blinking
// attributes, the directions, and the bar "Accept  Reset  Quit".  The
// edited role's list row and its attribute's palette cell carry the marks
// 10h and 11h.  Edits go into setup_state().color_edit_table; the screen's
// role colours change only on Accept or Reset.
#pragma once

#include <cstdint>

#include "ui/keys.h"

namespace setup {

// Where the boxes lie (first inner row and column, inner size).
inline constexpr int kRoleListTop = 4, kRoleListLeft = 2, kRoleListRows = 10, kRoleListWidth = 25;
inline constexpr int kPaletteTop = 4, kPaletteLeft = 30, kPaletteRows = 16, kPaletteWidth = 48;
inline constexpr int kDirectionsTop = 17, kDirectionsLeft = 2, kDirectionsRows = 4,
                     kDirectionsWidth = 25;
// Each palette cell is " TEXT ", six columns; eight background groups.
inline constexpr int kPaletteCellWidth = 6;

// How the colour setup is left: the bar's items and Esc (as Quit).
enum class ColourExit { kAccept, kReset, kQuit };

// Screen Colors: enters the colour setup's mode (refused with the error
// tone where the mode table does not let it open), copies the role
// attributes into the edit table, draws the screen, installs the colour
// setup bar and marks role 0.
void setup_colors();

// The colour setup's screen drawn again (the terminal's row count
// changed), the edited role marked; nothing else changes.
void setup_colors_redraw();

// A key of the colour setup: Up/Down step the edited role's foreground
// (wrapping 0..15), Left/Right its background (wrapping 0..7), both
// clearing the blink bit; PgUp/PgDn choose the previous or next role
// (wrapping 0..9).  Returns false for any other key, which changes
// nothing.
bool setup_colors_key(ui::KeyCode key);

// Leaves the colour setup.  Accept makes the edit table the role colours,
// Reset reloads them from the scheme of the working mode (monochrome in
// mode 7, else colour); both then offer to write the settings.  Quit
// keeps the role colours.  In every case the edit table is set from the
// role colours, the status frame and every window are drawn again, the
// mode is left and the main bar installed.
void setup_colors_exit(ColourExit how);

}  // namespace setup
