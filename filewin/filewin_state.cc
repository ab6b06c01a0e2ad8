/*
 * Holds the single window-state record and frees its drive list on reset.
 */
#include "filewin/filewin_state.h"

namespace filewin {

namespace {
FileWinState g_filewin_state;
}

FileWinState& filewin_state() { return g_filewin_state; }
FileWindow& current_window() { return g_filewin_state.current; }

void filewin_state_reset() {
  for (DriveInfo* d = g_filewin_state.drives; d != nullptr;) {
    // The link is read before its record is deleted.
    DriveInfo* next = d->next;
    delete d;
    d = next;
  }
  g_filewin_state = FileWinState{};
}

}  // namespace filewin
