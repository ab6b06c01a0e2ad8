// The Screen Colors setup as a mode of the main loop: the cursor keys
// change the colours, Esc leaves as Quit does, and the file windows'
// commands are refused.
#include "core/mode_table.h"

#include "app/app_state.h"
#include "setup/colour_setup.h"

namespace core {

namespace {

bool colour_setup_shown() { return app::app().colour_setup_active; }

// Left, Right, Up, Down, PgUp and PgDn; the other cursor keys are refused.
LoopStep colour_key(ui::KeyCode code) {
  if (!setup::setup_colors_key(code)) refuse_key();
  return LoopStep::kGoOn;
}

LoopStep colour_escape(ui::KeyCode) {
  setup::setup_colors_exit(setup::ColourExit::kQuit);
  return LoopStep::kGoOn;
}

}  // namespace

const ModeRow kColourSetupMode = {
    "Screen Colors setup",
    colour_setup_shown,
    {
        refuse,         // kEnter
        refuse,         // kTag
        refuse,         // kFindFile
        colour_key,     // kCursor
        refuse,         // kParent
        refuse,         // kRoot
        refuse,         // kOpen
        refuse,         // kTagged
        refuse,         // kUserKey
        ignore,         // kMousePress
        colour_escape,  // kEscape
    },
};

}  // namespace core
