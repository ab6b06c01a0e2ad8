#include "filewin/filewin_state.h"

namespace filewin {

namespace {
FileWinState state;
}

FileWinState& filewin_state() { return state; }
FileWindow& current_window() { return state.current; }

void filewin_state_reset() {
  for (DriveInfo* d = state.drives; d != nullptr;) {
    DriveInfo* next = d->next;
    delete d;
    d = next;
  }
  state = FileWinState{};
}

}  // namespace filewin
