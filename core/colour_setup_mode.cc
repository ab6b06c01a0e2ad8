// The Screen Colors setup as a mode of the main loop: the cursor keys
// change the colours, Esc leaves as Quit does, and the file windows'
// commands are refused.
#include "core/mode_table.h"

#include "setup/colour_setup.h"

namespace core {

namespace {

// Left, Right, Up, Down, PgUp and PgDn; the other cursor keys are refused.
LoopStep colour_key(ui::KeyCode code) {
  if (!setup::setup_colors_key(code)) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep colour_escape(ui::KeyCode) {
  setup::setup_colors_exit(setup::ColourExit::kQuit);
  return main_bar_again();
}

}  // namespace

const ModeRow kColourSetupMode = {
    "Screen Colors setup",
    {
        refuse,           // kEnter
        refuse,           // kTag
        refuse,           // kFindFile
        colour_key,       // kCursor
        refuse,           // kParent
        refuse,           // kRoot
        refuse,           // kOpen
        refuse,           // kTagged
        refuse_user_key,  // kUserKey
        ignore,           // kMousePress
        colour_escape,    // kEscape
    },
};

}  // namespace core
