// The state of the file windows: the current window's working copy, the
// ring of the others, and the drives met so far.
//
// One record for the whole run; tests reset it with filewin_state_reset().
// Modules append the fields they own in their own section below.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "filewin/entry_identity.h"
#include "filewin/file_entry.h"

namespace filewin {

inline constexpr int kMaxWindows = 6;

struct FileWinState {
  // The record every command reads and writes.
  FileWindow current;
  // Every DriveInfo met, as a linked list (kept for the whole run).
  DriveInfo* drives = nullptr;

  // -- window ring (window_ring.h) --
  // Stored records of the windows in screen order, top first; `current` is
  // copied in and out.  Slot current_index is stale while it is current.
  std::array<FileWindow, kMaxWindows> ring{};
  int window_count = 1;
  int current_index = 0;
  int visited_index = -1;  // slot being visited by for_each_window
  int cycle_index = 0;     // last slot whose path PgUp/PgDn gave
  char cycle_path[kPathSize] = {};

  // -- listed identities (entry_identity.h) --
  // The store of every window with entry storage; a window points at its
  // own.  Dropped with the state, so a test that forgets a window leaks
  // nothing.
  std::vector<std::unique_ptr<EntryIdentities>> identity_stores;
};

FileWinState& filewin_state();
void filewin_state_reset();

// The current window's working copy, which every command reads and writes.
FileWindow& current_window();

}  // namespace filewin
