// Find File as a mode of the main loop: while the speed search runs, every
// key but Alt-Q goes to it first.  A key that ends the search with a use of
// its own (Enter, an extended key, a mouse event) is then dispatched as if
// the search had never run; one it cannot use is refused.
#include "core/mode_table.h"

#include "filewin/cursor_moves.h"

namespace core {

namespace {

LoopStep search_key(ui::KeyCode code) {
  const int result = filewin::find_file_key(code);
  if (result == 0) return LoopStep::kGoOn;
  if (result < 0) return refuse(code);
  return dispatch_key(result);
}

}  // namespace

const ModeRow kFindFileMode = {
    "Find File",
    {
        search_key,  // kEnter
        search_key,  // kTag
        search_key,  // kFindFile
        search_key,  // kCursor
        search_key,  // kParent
        search_key,  // kRoot
        search_key,  // kOpen
        search_key,  // kTagged
        search_key,  // kUserKey
        search_key,  // kMousePress
        search_key,  // kEscape
        nullptr,     // kQuit: the file windows' own, at once
        search_key,  // kBarToggle
        search_key,  // kBarStep
        search_key,  // kBarClick
        search_key,  // kMouseRelease
        search_key,  // kMouseIdle
        search_key,  // kMenu
    },
};

}  // namespace core
