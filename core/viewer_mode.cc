// The file viewer as a mode of the main loop: Enter pages down, the cursor
// keys go to the viewer's key table, F5 and F6 find, Esc closes it, and the
// mouse below the menu bar does nothing.
#include "core/mode_table.h"

#include "viewer/view_find.h"
#include "viewer/view_page.h"
#include "viewer/viewer.h"

namespace core {

namespace {

LoopStep page_down(ui::KeyCode) {
  viewer::view_next_page();
  return LoopStep::kGoOn;
}

LoopStep viewer_keys(ui::KeyCode code) {
  (void)viewer::view_key(code);
  return LoopStep::kGoOn;
}

LoopStep find_keys(ui::KeyCode code) {
  viewer::view_find(code == ui::kKeyF5);
  return LoopStep::kGoOn;
}

LoopStep close_viewer(ui::KeyCode) {
  viewer::view_quit();
  return main_bar_again();
}

}  // namespace

const ModeRow kViewerMode = {
    "file viewer",
    {
        page_down,     // kEnter
        nullptr,       // kTag
        refuse,        // kFindFile
        viewer_keys,   // kCursor
        nullptr,       // kParent
        nullptr,       // kRoot
        nullptr,       // kOpen
        find_keys,     // kTagged
        nullptr,       // kUserKey
        ignore,        // kMousePress
        close_viewer,  // kEscape
    },
};

}  // namespace core
