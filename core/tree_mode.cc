// The directory tree window as a mode of the main loop.  Until the tree
// window's own handlers are attached here, the keys it takes are refused.
#include "core/mode_table.h"

#include "app/app_state.h"

namespace core {

namespace {
bool tree_shown() { return app::app().tree_mode; }
}  // namespace

const ModeRow kTreeMode = {
    "directory tree",
    tree_shown,
    {
        refuse,   // kEnter
        refuse,   // kTag
        refuse,   // kFindFile
        refuse,   // kCursor
        refuse,   // kParent
        refuse,   // kRoot
        refuse,   // kOpen
        nullptr,  // kTagged
        nullptr,  // kUserKey
        ignore,   // kMousePress
        refuse,   // kEscape
    },
};

}  // namespace core
