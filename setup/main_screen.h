// The main screen drawn again after a setup screen covered it.
#pragma once

namespace setup {

// The status frame, its values and every file window (with the Extra File
// Info heading), in the role colours now in force.  The menu bar is left
// to the caller; NORMAL TEXT is selected afterwards.
void redraw_main_screen();

}  // namespace setup
