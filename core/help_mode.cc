// The help viewer as a mode with a short loop of its own: Esc closes it,
// "*", Left and Right and the mouse on the bar row work its topic bar as
// they work the main bar, Alt-Q ends the program from inside help, and
// every other key is one of the bar's hot letters or means nothing (no
// tone).  The other mouse events are passed over.
#include "core/mode_table.h"

#include "core/program_end.h"
#include "help/help_viewer.h"

namespace core {

namespace {

LoopStep close(ui::KeyCode) {
  help::close_help();
  return LoopStep::kGoOn;
}

LoopStep leave_program(ui::KeyCode) { end_program(); }

}  // namespace

const ModeRow kHelpMode = {
    "help viewer",
    {
        to_menu_quietly,   // kEnter
        to_menu_quietly,   // kTag
        to_menu_quietly,   // kFindFile
        to_menu_quietly,   // kCursor
        to_menu_quietly,   // kParent
        to_menu_quietly,   // kRoot
        to_menu_quietly,   // kOpen
        to_menu_quietly,   // kTagged
        to_menu_quietly,   // kUserKey
        ignore,            // kMousePress
        close,             // kEscape
        leave_program,     // kQuit
        toggle_bar_focus,  // kBarToggle
        step_along_bar,    // kBarStep
        click_on_bar,      // kBarClick
        ignore,            // kMouseRelease
        ignore,            // kMouseIdle
        to_menu_quietly,   // kMenu
    },
    help::help_close_if_quit_chosen,
    help::help_abandoned,
};

}  // namespace core
