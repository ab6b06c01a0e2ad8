// The Screen Colors setup as a mode of the main loop: it refuses the file
// windows' commands; until its own handlers are attached here, the cursor
// keys and Esc are refused too.
#include "core/mode_table.h"

#include "app/app_state.h"

namespace core {

namespace {
bool colour_setup_shown() { return app::app().colour_setup_active; }
}  // namespace

const ModeRow kColourSetupMode = {
    "Screen Colors setup",
    colour_setup_shown,
    {
        refuse,  // kEnter
        refuse,  // kTag
        refuse,  // kFindFile
        refuse,  // kCursor
        refuse,  // kParent
        refuse,  // kRoot
        refuse,  // kOpen
        refuse,  // kTagged
        refuse,  // kUserKey
        ignore,  // kMousePress
        refuse,  // kEscape
    },
};

}  // namespace core
