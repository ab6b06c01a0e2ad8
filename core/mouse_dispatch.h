// The mouse rules of the main loop: presses and held buttons on the menu
// bar, the tree and the file windows, and the drags that tag or untag a
// range of entries.
#pragma once

#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// Codes 230-233 and 236-239 wherever the mode: true when the press was on
// the menu bar (which then takes 230, 232 and 236), on the status line or
// on a side border, and so is no mode's.
bool mouse_press_outside_modes(ui::KeyCode code);
// Codes 230-233 and 236-239 in the file windows: selecting, opening, and
// the drags that tag or untag (rows of the status frame are ignored).
LoopStep mouse_press(ui::KeyCode code);
// Codes 234 and 235: the bar takes a left release on row 0; any drag ends.
LoopStep mouse_release(ui::KeyCode code);

}  // namespace core
