// The file windows' mouse rules: presses and held buttons select, open,
// and start or extend the drags that tag or untag a range of entries; a
// release ends the drag.
#pragma once

#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// Codes 230-233 and 236-239 below the menu bar: selecting, opening, and
// the drags that tag or untag (rows of the status frame are ignored).
LoopStep mouse_press(ui::KeyCode code);
// Codes 234 and 235: any drag ends.
LoopStep mouse_release(ui::KeyCode code);

}  // namespace core
