// The file viewer: opening it on the current file window's cursor entry,
// closing it, its key table and its menu bar.
//
// While it is open the viewer's mode is entered (app/modes.h), which
// covers the file windows; the mode table sends the viewer's keys to
// view_key and view_find, and the viewer's menu bar is the current bar.  The screen the viewer
// covered is saved when it opens and put back when it closes.
#pragma once

#include "ui/keys.h"
#include "ui/menu.h"

namespace viewer {

// Views the cursor entry of the current window; refused with the error
// tone where the mode table lets no viewer open.  "This file is empty!" for
// an empty file; "Can't open " + name + ": " + the system's reason when it
// cannot be opened or is not a regular file (a FIFO, socket or device is
// never opened for reading, so nothing blocks).  Each ends the command.
// An entry whose name now leads to another file than the one the window
// listed, or to none, ends it with "File changed on disk: NAME": nothing
// is shown.  An
// external viewer runs instead when the hook reports that it ran.
void view_file();
// Closes the file and the cache, maps the window's entries again, puts the
// covered screen back and activates the main menu bar.  Nothing when the
// viewer is closed.
void view_quit();

// The viewer's screen drawn again for the screen's present height (the
// terminal's row count changed): title, the page from view_top, status
// line and bar.  Nothing when the viewer is closed.
void view_redraw_screen();

// The external viewer, installed by the code that runs other programs;
// it returns true when an external viewer ran for the current file.
void set_external_viewer_hook(bool (*hook)());

// The viewer key table: Down, Up, PgDn, PgUp, Home, End, Right and Left;
// Ctrl-Left, Ctrl-Right, Ctrl-W and Ctrl-Z do nothing.  False for codes
// the table does not hold.
bool view_key(ui::KeyCode code);

// The viewer's menu bar.
const ui::MenuItem* viewer_menu_bar();

// Attaches View File and the Default to ASCII / Default to Hex toggles to
// the main menu tree.
void attach_viewer_commands();

}  // namespace viewer
