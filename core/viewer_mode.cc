// The file viewer as a mode of the main loop.  Until the viewer's own
// handlers are attached here, the keys it takes are refused.
#include "core/mode_table.h"

#include "app/app_state.h"

namespace core {

namespace {
bool viewer_shown() { return app::app().viewer_open; }
}  // namespace

const ModeRow kViewerMode = {
    "file viewer",
    viewer_shown,
    {
        refuse,   // kEnter
        nullptr,  // kTag
        refuse,   // kFindFile
        refuse,   // kCursor
        nullptr,  // kParent
        nullptr,  // kRoot
        nullptr,  // kOpen
        refuse,   // kTagged
        nullptr,  // kUserKey
        ignore,   // kMousePress
        refuse,   // kEscape
    },
};

}  // namespace core
